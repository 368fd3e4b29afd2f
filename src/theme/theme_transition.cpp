/*
 * Blends two themes field by field and drives that blend with one animation at a time.
 * transitionTo() takes the host's present theme as the start and the palette's theme as the end;
 * each tick of the animation then builds an in-between theme and hands it to the host through
 * show(). The two end themes are members read by the tick handler, so a running animation is
 * stopped before they are replaced. A flag held during show() tells the transition's own steps
 * apart from a theme applied from elsewhere, which ends the animation.
 */
#include "theme/theme_transition.h"

#include "theme/theme_host.h"

namespace velmora {

QColor lerpColor(const QColor& from, const QColor& to, double t)
{
    // Alpha is mixed as a channel of its own and the colours are not weighted by it. A channel
    // going from 0.2 to 0.6 is 0.3 at t = 0.25.
    auto mix = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

namespace {

AppButtonStyle lerpButton(const AppButtonStyle& from, const AppButtonStyle& to, double t)
{
    // The copy settles whatever is not blended below; at exactly 0.5 it is already `to`.
    AppButtonStyle s = t < 0.5 ? from : to;
    // A colour missing from this list would jump at the half-way point instead of blending.
    for (auto field :
         {&AppButtonStyle::background, &AppButtonStyle::foreground, &AppButtonStyle::border, &AppButtonStyle::outline,
          &AppButtonStyle::outlineVariant, &AppButtonStyle::onSurface, &AppButtonStyle::surfaceContainerHighest})
        s.*field = lerpColor(from.*field, to.*field, t);
    // Blending needs a colour on both sides. With only one set, the copy above decides, so the
    // optional appears or vanishes half-way.
    if (from.disabledBackground && to.disabledBackground)
        s.disabledBackground = lerpColor(*from.disabledBackground, *to.disabledBackground, t);
    return s;
}

AppIconButtonStyle lerpIconButton(const AppIconButtonStyle& from, const AppIconButtonStyle& to, double t)
{
    // Starts from a default style, not from a copy as in lerpButton, so a field gets a value from
    // the themes only by being listed here.
    AppIconButtonStyle s;
    for (auto field :
         {&AppIconButtonStyle::background, &AppIconButtonStyle::disabledBackground, &AppIconButtonStyle::foreground,
          &AppIconButtonStyle::disabledForeground, &AppIconButtonStyle::shadowColor, &AppIconButtonStyle::border,
          &AppIconButtonStyle::disabledBorder})
        s.*field = lerpColor(from.*field, to.*field, t);
    return s;
}

} // namespace

AppTheme lerpTheme(const AppTheme& from, const AppTheme& to, double t)
{
    // Supplies the palette and the other fields not assigned below, so `out` reports the old
    // palette until t reaches 0.5.
    AppTheme out = t < 0.5 ? from : to;
    auto mix = [t](const QColor& a, const QColor& b) { return lerpColor(a, b, t); };
    // Scheme roles are packed ARGB integers: they are unpacked to mix and packed again, which
    // rounds each channel to 8 bits.
    auto mixArgb = [t](quint32 a, quint32 b) { return lerpColor(argbColor(a), argbColor(b), t).rgba(); };
// Expanded once for each role that VELMORA_SCHEME_ROLES lists, so a role added there is blended
// without a change here.
#define VELMORA_SCHEME_MIX(name) out.scheme.name = mixArgb(from.scheme.name, to.scheme.name);
    VELMORA_SCHEME_ROLES(VELMORA_SCHEME_MIX)
#undef VELMORA_SCHEME_MIX

    for (auto field :
         {&AppTheme::primary, &AppTheme::accent, &AppTheme::secondary, &AppTheme::background, &AppTheme::primaryDark,
          &AppTheme::primaryLight, &AppTheme::pageBackground, &AppTheme::cardColor, &AppTheme::divider})
        out.*field = mix(from.*field, to.*field);
    for (auto style : {&AppTextTheme::displayLarge, &AppTextTheme::displayMedium, &AppTextTheme::displaySmall,
                       &AppTextTheme::headlineLarge, &AppTextTheme::headlineMedium, &AppTextTheme::headlineSmall,
                       &AppTextTheme::titleLarge, &AppTextTheme::titleMedium, &AppTextTheme::titleSmall,
                       &AppTextTheme::labelLarge, &AppTextTheme::labelMedium, &AppTextTheme::labelSmall,
                       &AppTextTheme::bodyLarge, &AppTextTheme::bodyMedium, &AppTextTheme::bodySmall})
        out.text.*style = AppTextStyle::lerp(from.text.*style, to.text.*style, t);

    // From here on the parts of single controls are mixed by colour. Measures such as the input's
    // border widths and padding or the tab indicator's weight stay as copied and switch half-way.
    out.appBar.background = mix(from.appBar.background, to.appBar.background);
    out.appBar.foreground = mix(from.appBar.foreground, to.appBar.foreground);
    out.card.color = mix(from.card.color, to.card.color);
    out.tabBar.indicator = mix(from.tabBar.indicator, to.tabBar.indicator);
    out.tabBar.selectedLabel = mix(from.tabBar.selectedLabel, to.tabBar.selectedLabel);
    out.tabBar.unselectedLabel = mix(from.tabBar.unselectedLabel, to.tabBar.unselectedLabel);
    out.input.fill = mix(from.input.fill, to.input.fill);
    out.input.label = mix(from.input.label, to.input.label);
    out.input.hint = mix(from.input.hint, to.input.hint);
    out.input.border = mix(from.input.border, to.input.border);
    out.input.enabledBorder = mix(from.input.enabledBorder, to.input.enabledBorder);
    out.input.focusedBorder = mix(from.input.focusedBorder, to.input.focusedBorder);
    out.navigationBar.background = mix(from.navigationBar.background, to.navigationBar.background);
    out.navigationBar.indicator = mix(from.navigationBar.indicator, to.navigationBar.indicator);
    out.navigationBar.label = mix(from.navigationBar.label, to.navigationBar.label);
    out.bottomNavigationBar.background = mix(from.bottomNavigationBar.background, to.bottomNavigationBar.background);
    out.bottomNavigationBar.selected = mix(from.bottomNavigationBar.selected, to.bottomNavigationBar.selected);
    out.bottomNavigationBar.unselected = mix(from.bottomNavigationBar.unselected, to.bottomNavigationBar.unselected);
    out.elevatedButton = lerpButton(from.elevatedButton, to.elevatedButton, t);
    out.filledButton = lerpButton(from.filledButton, to.filledButton, t);
    out.outlinedButton = lerpButton(from.outlinedButton, to.outlinedButton, t);
    out.iconButton = lerpIconButton(from.iconButton, to.iconButton, t);
    out.chip.background = mix(from.chip.background, to.chip.background);
    out.chip.selected = mix(from.chip.selected, to.chip.selected);
    out.chip.border = mix(from.chip.border, to.chip.border);
    out.chip.label = mix(from.chip.label, to.chip.label);
    out.listTile.icon = mix(from.listTile.icon, to.listTile.icon);
    out.listTile.text = mix(from.listTile.text, to.listTile.text);
    out.switches.thumbOn = mix(from.switches.thumbOn, to.switches.thumbOn);
    out.switches.thumbOff = mix(from.switches.thumbOff, to.switches.thumbOff);
    out.switches.trackOn = mix(from.switches.trackOn, to.switches.trackOn);
    out.switches.trackOff = mix(from.switches.trackOff, to.switches.trackOff);
    out.shadows = AppShadows::lerp(from.shadows, to.shadows, t);
    out.scoreText = AppScoreText::lerp(from.scoreText, to.scoreText, t);
    return out;
}

ThemeTransition& ThemeTransition::instance()
{
    static ThemeTransition* transition = new ThemeTransition; // lives as long as the process
    return *transition;
}

void ThemeTransition::transitionTo(const std::optional<QString>& paletteId)
{
    ThemeHost& host = ThemeHost::instance();
    const AppPaletteOption& palette = getPaletteById(paletteId);
    const bool running = m_animation != nullptr;
    // The theme in force reaches Qt before anything moves from it.
    if (!running)
        host.usePalette(host.theme().palette.id);
    // A running change is compared by its target, since the theme in force names the old palette
    // during the first half. Asking for the target again lets the animation run on, while asking
    // for the old palette at t = 0.3 turns back from the colours now shown.
    if ((running && palette == m_target.palette) || (!running && palette == host.theme().palette))
        return;
    // From wherever the theme is now, also half-way through another change.
    stop();
    // A copy, because each step replaces the host's theme while the blend still needs its fixed
    // starting point.
    m_from = host.theme();
    m_target = AppTheme::fromPalette(palette);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(kDuration.count()));
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        // The last step shows the target itself, not a blend that has gone through rounding.
        show(t >= 1.0 ? m_target : lerpTheme(m_from, m_target, t));
    });
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        show(m_target);
        stop();
    });
    // Set before start(), so that a stop() reached while the animation starts finds it.
    m_animation = animation;
    animation->start();
}

void ThemeTransition::onImmediateApply()
{
    // A step passing through show() must not end its own animation; a theme applied at any other
    // time does, or the next tick would paint over it.
    if (!m_stepping)
        stop();
}

void ThemeTransition::stop()
{
    if (QVariantAnimation* running = m_animation.data()) {
        // Cleared first, so animation() reports none and a nested stop() does nothing.
        m_animation.clear();
        // Disconnected before stopping, so that no late signal can show a step or the target of an
        // abandoned change.
        running->disconnect(this);
        running->stop();
        // Deletion waits for the event loop because stop() also runs inside the animation's own
        // finished signal.
        running->deleteLater();
    }
}

void ThemeTransition::show(const AppTheme& theme)
{
    // Covers only calls made while apply() runs.
    m_stepping = true;
    ThemeHost::instance().apply(theme);
    m_stepping = false;
}

} // namespace velmora
