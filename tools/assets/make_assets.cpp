// Draws the product's own assets: the logo, the splash header and the two
// legal documents. Run through tools/assets/make-assets.sh, which builds
// this file against Qt and writes into assets/.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextStream>
#include <cmath>

namespace {

// One palette serves the logo, the splash and the PDFs: kDeepGreen, for example, is both the dark
// end of the gradients and the colour of the document headings.
const QColor kGreen(0x0B, 0x3D, 0x2E);
const QColor kDeepGreen(0x06, 0x26, 0x1C);
const QColor kGold(0xE8, 0xB9, 0x2E);
const QColor kRed(0xC8, 0x2A, 0x2A);
const QColor kCream(0xF7, 0xEF, 0xDF);

// Set in main once the font files are registered. splashHeader and writeDocument read it when they
// build their fonts, so neither may run before that.
QString fontFamily;

// Nine pins in a diamond, the red kingpin in the middle, centred on `c`;
// `step` is the distance between neighbouring pins.
void drawDiamond(QPainter& p, QPointF c, qreal step, qreal pinRadius)
{
    // With a step of 100, row 0, column 0 lands about 141 above the centre and row 0, column 2
    // about 141 to its right. The diamond therefore reaches step * 1.41 plus one pin radius from
    // `c`, and callers must leave that much room.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Rotate the 3x3 grid by 45 degrees to stand it on a point.
            const qreal gx = (col - 1) * step;
            const qreal gy = (row - 1) * step;
            const QPointF at(c.x() + (gx - gy) * M_SQRT1_2, c.y() + (gx + gy) * M_SQRT1_2);
            const bool king = row == 1 && col == 1;
            // The painter arrives with the caller's last pen, such as the logo's gold ring, which
            // would otherwise outline each pin. Pen and brush are not restored, so callers set
            // their own again afterwards.
            p.setPen(Qt::NoPen);
            p.setBrush(king ? kRed : kGold);
            p.drawEllipse(at, king ? pinRadius * 1.18 : pinRadius, king ? pinRadius * 1.18 : pinRadius);
        }
    }
}

// Every measure is a fraction of `size`, so the same drawing serves the 256 pixel file and the
// smaller mark in the PDFs. The outer pins end at about 0.33 of the size from the centre, inside
// the ring at 0.39; enlarging the pins or their step uses up that gap.
QImage logo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tile leaves the corners outside its rounding
    // untouched, so they must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), size * 0.2, size * 0.2);
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, kGreen);
    fill.setColorAt(1, kDeepGreen);
    p.fillPath(tile, fill);
    p.setPen(QPen(kGold, size * 0.025));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), size * 0.39, size * 0.39);
    drawDiamond(p, QPointF(size / 2.0, size / 2.0), size * 0.19, size * 0.062);
    return image;
}

QImage splashHeader()
{
    const int w = 1920, h = 823;
    // No alpha channel is needed, as the picture is saved as JPG, and the gradient below covers
    // every pixel, so no separate clearing is done.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, w, h);
    fill.setColorAt(0, kGreen);
    fill.setColorAt(1, kDeepGreen);
    p.fillRect(image.rect(), fill);
    // Lane boards fading towards the top.
    for (int i = 0; i < 24; ++i) {
        QColor line = kCream;
        line.setAlphaF(0.035);
        p.setPen(QPen(line, 3));
        const qreal x = w / 2.0 + (i - 12) * 150;
        p.drawLine(QPointF(x, h), QPointF(w / 2.0 + (i - 12) * 30, 0));
    }
    // The diamond's right edge comes to about x = 719, clear of the title that starts at about
    // 806.
    drawDiamond(p, QPointF(w * 0.27, h * 0.5), 118, 34);
    QFont title(fontFamily);
    // Sizes are in pixels rather than points so that the text keeps its proportion to the fixed
    // canvas whatever resolution the image reports.
    title.setPixelSize(190);
    title.setWeight(QFont::Black);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.setFont(title);
    p.setPen(kCream);
    p.drawText(QRectF(w * 0.42, h * 0.26, w * 0.56, 230), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELMORA"));
    QFont tagline(fontFamily);
    tagline.setPixelSize(54);
    tagline.setWeight(QFont::Medium);
    p.setFont(tagline);
    p.setPen(kGold);
    p.drawText(QRectF(w * 0.425, h * 0.58, w * 0.56, 80), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Texas nine-pin league scoring"));
    return image;
}

// The heading carries no number; writeDocument adds it from the section's place in the list.
struct Section {
    QString heading;
    QStringList paragraphs;
};

// Writes a plain A4 document: title, date line, then numbered sections.
bool writeDocument(const QString& path, const QString& title, const QString& intro, const QList<Section>& sections)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    // Must come before the page is measured below, because the layout is worked out in pixels of
    // this resolution. At 144 per inch a point is two pixels, so 10 point text is 20 pixels high.
    writer.setResolution(144);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velmora"));
    QPainter p(&writer);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal width = page.width();
    qreal y = 0;
    // Draws one wrapped paragraph at `y` and moves `y` below it. It measures first with the same
    // font and width as it draws with, in a box tall enough not to limit the result. Gaps are in
    // pixels, unlike the point size.
    auto block = [&](const QString& text, int pointSize, int weight, qreal gapAfter, const QColor& colour = Qt::black) {
        QFont font(fontFamily);
        font.setPointSizeF(pointSize);
        font.setWeight(QFont::Weight(weight));
        p.setFont(font);
        const QRectF bound = p.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text);
        // A block that does not fit moves whole to the next page and is never split, so each
        // paragraph must be shorter than a page. With about 1457 usable pixels, a block of 80 at y
        // = 1400 would end at 1480 and starts a new page instead.
        if (y + bound.height() > page.height()) {
            writer.newPage();
            y = 0;
        }
        p.setPen(colour);
        p.drawText(QRectF(0, y, width, bound.height()), Qt::TextWordWrap, text);
        y += bound.height() + gapAfter;
    };
    // Rendered at twice the size of its box, which leaves detail for zooming in. The text then
    // starts 20 pixels below it.
    p.drawImage(QRectF(0, 0, 64, 64), logo(128));
    y = 84;
    block(title, 20, QFont::Bold, 6, kDeepGreen);
    // Both documents print this same line, so editing it changes the date of each.
    block(QStringLiteral("Velmora by Quillory  |  Effective 1 December 2026"), 9, QFont::Normal, 18, Qt::darkGray);
    block(intro, 10, QFont::Normal, 14);
    int number = 1;
    for (const Section& section : sections) {
        // The heading is filled in last, so a percent sign and digit inside it would not be taken
        // for a placeholder.
        block(QStringLiteral("%1. %2").arg(number++).arg(section.heading), 12, QFont::Bold, 6, kDeepGreen);
        for (const QString& paragraph : section.paragraphs)
            block(paragraph, 10, QFont::Normal, 8);
        // Adds to the 8 already left after the last paragraph, making 14 between sections, the
        // same as after the introduction.
        y += 6;
    }
    // Ending the painter completes the PDF. If the file could not be opened, the painter never
    // became active and this returns false, which is how the failure reaches main.
    return p.end();
}

// Each inner brace is one Section: a heading, then its list of paragraphs. Inserting or moving an
// entry renumbers those after it.
bool writeEula(const QString& path)
{
    return writeDocument(
        path, QStringLiteral("End User License Agreement"),
        QStringLiteral("This agreement is between you (the club or person installing Velmora) and Quillory. "
                       "By installing or using Velmora you accept it. If you do not accept it, do not install or "
                       "use the software."),
        {{QStringLiteral("What you may do"),
          {QStringLiteral("You may install Velmora on the computers and tablets your club uses and use it to run "
                          "your club: leagues, teams, bowlers, schedules, live scoring and the TV lane pages.")}},
         {QStringLiteral("What you may not do"),
          {QStringLiteral("You may not sell, rent or sublicense the software, remove its notices, or pass it off "
                          "as your own. You may not take it apart beyond what the law of your country allows.")}},
         {QStringLiteral("Your data"),
          {QStringLiteral("Your club's data belongs to you. Velmora keeps it on your own devices; Quillory does "
                          "not receive it. Export backups regularly and keep them somewhere safe.")}},
         {QStringLiteral("Other software"),
          {QStringLiteral("Velmora is built with open-source components. Their licences are listed under Legal "
                          "notices on the About page and apply to those components.")}},
         {QStringLiteral("Updates"),
          {QStringLiteral("When you press Check for Updates, Velmora asks the update feed whether a newer "
                          "version exists. Installing an update is always your choice.")}},
         {QStringLiteral("No warranty"),
          {QStringLiteral("The software is provided as it is. We work hard to keep scores right, but we do not "
                          "promise that it will be free of errors or fit every purpose. Check official results "
                          "before you publish them.")}},
         {QStringLiteral("Limit of liability"),
          {QStringLiteral("As far as the law allows, Quillory is not liable for indirect or consequential loss, "
                          "or for lost data or scores, arising from the use of the software.")}},
         {QStringLiteral("Ending this agreement"),
          {QStringLiteral("This agreement ends if you break it. You may end it at any time by removing the "
                          "software from your devices.")}},
         {QStringLiteral("Contact"), {QStringLiteral("Questions about this agreement: support@quillory.com.")}}});
}

// The paragraphs state how the application stores, shares and exports data, so a change to that
// behaviour needs a matching change here.
bool writePrivacyPolicy(const QString& path)
{
    return writeDocument(
        path, QStringLiteral("Privacy Policy"),
        QStringLiteral("This policy explains what Velmora does with information about your club and its "
                       "members. In short: your data stays on your devices and your club's network."),
        {{QStringLiteral("What Velmora stores"),
          {QStringLiteral("The club's details, leagues, teams, bowlers (names and, if you enter them, phone "
                          "numbers and e-mail addresses), schedules and scores. It is stored on each device in "
                          "an encrypted database.")}},
         {QStringLiteral("Sharing inside your club"),
          {QStringLiteral("Devices that you pair with your club's admin computer receive the club's data over "
                          "your local network, encrypted. TV lane pages show scores to anyone on that network.")}},
         {QStringLiteral("What Quillory receives"),
          {QStringLiteral("Nothing about your club or its bowlers. Velmora contains no advertising, tracking or "
                          "analytics. Crash reports are switched off in this version.")}},
         {QStringLiteral("When Velmora goes online"),
          {QStringLiteral("Only when you check for updates, open a link from the About page, or use a club logo "
                          "or background stored at a web address. Those requests reveal your network address "
                          "to the site you reach, as any web request does.")}},
         {QStringLiteral("Backups"),
          {QStringLiteral("Backup files you export contain your club's data and are not encrypted. Keep them "
                          "where only trusted people can reach them.")}},
         {QStringLiteral("Your choices"),
          {QStringLiteral("You can correct or delete any bowler's details at any time, and you can erase all "
                          "data on a device from Data & Recovery.")}},
         {QStringLiteral("Contact"), {QStringLiteral("Questions about privacy: support@quillory.com.")}}});
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so this must be set
    // earlier. It lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, since that removes Qt's own options from argc
    // and argv.
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_assets <assets folder> [roboto folder]\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString roboto = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
    // One file for each weight in use: Regular for body text, Medium for the tagline, Bold for
    // headings, Black for the splash title.
    for (const char* face : {"Roboto-Regular", "Roboto-Medium", "Roboto-Bold", "Roboto-Black"})
        QFontDatabase::addApplicationFont(roboto + QLatin1Char('/') + QLatin1String(face) + QStringLiteral(".ttf"));
    fontFamily = QStringLiteral("Roboto");
    // Also creates the assets folder itself when it is missing, which the two images need as well.
    QDir().mkpath(out.filePath(QStringLiteral("docs")));
    bool ok = logo(256).save(out.filePath(QStringLiteral("velmora.png")), "PNG", 9);
    // `ok` stands last so that a failed step does not skip the later ones: if the logo cannot be
    // saved, the other three files are still written and the exit code is 1.
    ok = splashHeader().save(out.filePath(QStringLiteral("splash_header.jpg")), "JPG", 82) && ok;
    ok = writeEula(out.filePath(QStringLiteral("docs/End User License Agreement.pdf"))) && ok;
    ok = writePrivacyPolicy(out.filePath(QStringLiteral("docs/Online Privacy Policy.pdf"))) && ok;
    return ok ? 0 : 1;
}
