// The English wording of the rules guide: eleven cards, in the order the
// rules page shows them.
#include "l10n/about_texts.h"

namespace velmora {

namespace {

using Kind = GuideCardText::Kind;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

GuideCardText card(const char* title, const char* subtitle, Kind kind, QStringList texts,
                   QList<std::pair<QString, QString>> pairs = {})
{
    GuideCardText out;
    out.title = s(title);
    if (subtitle)
        out.subtitle = s(subtitle);
    out.kind = kind;
    out.texts = std::move(texts);
    out.pairs = std::move(pairs);
    return out;
}

} // namespace

QList<GuideCardText> AboutTexts::rulesGuide() const
{
    QList<GuideCardText> cards;
    cards << card("Texas Velmora At A Glance",
                  "A quick orientation for scorekeepers, officers, and anyone new to club play.", Kind::bullets,
                  {s("Nine pins stand in a diamond, with the red kingpin in the middle of the rack."),
                   s("A match runs up to 3 games, and each team bowls 6 frames in every game."),
                   s("Every bowler gets two balls per turn, and the rack stays live from one bowler to the next."),
                   s("The pins are reset only when a game starts, when every pin is down, or when the red pin is "
                     "the only one left standing."),
                   s("Clubs can score a lane pair on one device or give each lane its own scorer tablet.")});

    cards << card("History of Velmora Bowling", nullptr, Kind::paragraphs,
                  {s("American nine-pin bowling was played long before ten-pin took over the country's alleys, "
                     "and its rules were written down in a standard form in 1895."),
                   s("During the 1800s many states banned nine-pin bowling outright. Texas was the exception: "
                     "the game was never outlawed there, so its clubs could keep playing."),
                   s("From 1837 Texas taxed nine-pin alleys, which shows how common they already were in the "
                     "young republic's towns and farm communities."),
                   s("A Texas nine-pin alley was more than a place to bowl. It was where families met, where "
                     "clubs held their dances and meetings, and where neighbours spent their weekends."),
                   s("Over the years many alleys were converted to ten-pin, but a group of clubs held on to the "
                     "old game and still run full league seasons today.")});

    cards << card("Origins: Kegeln", nullptr, Kind::paragraphs,
                  {s("The game comes from Kegeln, the German pin game that immigrants brought with them to "
                     "Texas in the nineteenth century."),
                   s("When lawmakers banned games played with nine pins, bowlers elsewhere added a tenth pin and "
                     "called it a different game, which is how ten-pin bowling was born."),
                   s("Texas never banned nine pins, so the German-Texan communities had no reason to change "
                     "their game, and it survived there while it faded everywhere else.")});

    cards << card(
        "Equipment", nullptr, Kind::subsections, {},
        {{s("The Ball"), s("The ball has no finger holes. Bowlers cradle it in both palms and roll it with an "
                           "underhand swing.")},
         {s("The Pins"), s("Nine pins stand in a diamond with the red kingpin in the centre. They are taller than "
                           "ten-pin pins and set further apart.")},
         {s("No Gutters"), s("The lanes have no gutters, so a ball that drifts wide can still come back and knock pins "
                             "down.")},
         {s("Pin Setters"), s("At most clubs a person at the end of the lane resets the pins and returns the ball by "
                              "hand.")}});

    cards << card(
        "Scoring Outcomes", "These are the scoring inputs used throughout the app and on printed scorecards.",
        Kind::definitions, {},
        {{s("R9"), s("Nine ringer: a full rack with all nine pins down, the red kingpin included. Scores 9.")},
         {s("R12"), s("Ringer 12: a full rack with every pin down except the red kingpin. Scores 12.")},
         {s("9ₛ"), s("Split pickup that clears the remaining split for 9. Counted apart from a standard "
                     "ringer.")},
         {s("12ₛ"), s("Split pickup that clears the remaining split for 12. Counted apart from a standard "
                      "ringer.")},
         {s("9"), s("A partial rack cleared completely.")},
         {s("12"), s("A partial rack left with only the red pin standing.")},
         {s("1-8"), s("The last bowler's pin count on the final ball of a frame whose rack was not "
                      "cleared.")},
         {s("Miss"), s("Any result that does not clear the rack, as the scorekeeper enters it.")}});

    cards << card("Rack Reset Rules", nullptr, Kind::bullets,
                  {s("A fresh rack is set at the start of every game."),
                   s("The rack is reset as soon as every pin is down."),
                   s("The rack is reset when the red kingpin is the only pin left standing."),
                   s("Otherwise the next bowler shoots at whatever pins are still up."),
                   s("The rack is not reset just because a bowler's turn has ended.")});

    cards << card("League Night Workflow", nullptr, Kind::bullets,
                  {s("Set up the club first: its name, contact details, opening hours and lanes."),
                   s("Create the leagues and keep each league's current week in step with the calendar."),
                   s("Create the teams; team numbers stay in the order the teams signed up."),
                   s("Add the bowlers, and deactivate a bowler who leaves instead of deleting them, so their "
                     "history stays."),
                   s("Tap a league date to see its lane board, and long-press it to mark or clear a holiday."),
                   s("Start the night from New Match and build both lineups before live scoring begins.")});

    cards << card("Scoring A Match", nullptr, Kind::bullets,
                  {s("League matches have 6 lineup slots per team."),
                   s("Mark open slots as absent before the match begins."),
                   s("Static or declining absentee scores are applied automatically to absent slots."),
                   s("A lineup change takes effect with the next frame that has not been bowled."),
                   s("Use End Frame only when you need to move on to the next frame by hand."),
                   s("Finalize the match when it is over, then print or export the scorecard.")});

    cards << card("Texas Clubs Keeping Velmora Alive",
                  "Texas clubs are the last active home of organized 9-pin leagues in the United States.", Kind::clubs,
                  {s("Bexar"), s("Spring Branch"), s("Bulverde"), s("Cibolo"), s("Bracken"), s("Fischer Store"),
                   s("Marion"), s("Martinez"), s("Mission Valley"), s("Highlands"), s("Freiheit"), s("Germania"),
                   s("Zorn"), s("Turners"), s("Barbarossa"), s("Laubach")});

    cards << card("Frequently Asked Questions", nullptr, Kind::questions, {},
                  {{s("What is a nine ringer?"),
                    s("A nine ringer knocks down all nine pins of a full rack, the red kingpin included, and "
                      "scores 9. A ringer 12 leaves only the red kingpin standing on a full rack and scores 12.")},
                   {s("Why was 9-pin bowling banned in so many states?"),
                    s("In the 1800s nine-pin alleys were closely tied to gambling, so many states outlawed the "
                      "game. Players got round the laws by adding a tenth pin, while Texas never banned nine pins "
                      "at all.")},
                   {s("Who invented 9-pin bowling?"),
                    s("No single person invented it. The game has European roots and came to America with German "
                      "immigrants, and its American rules were standardised in 1895.")},
                   {s("Where can you still bowl 9-pin today?"),
                    s("Organised nine-pin leagues still run in Texas, in the club communities with German-Texan "
                      "roots. Most of them welcome visitors who want to try the game.")}});

    cards << card("Historical Note", nullptr, Kind::paragraphs,
                  {s("This guide puts the app's workflow help next to the history of the clubs that kept the game "
                     "going. Use it as an everyday operating reference, and as an introduction for new bowlers and "
                     "for scorekeepers visiting from other clubs.")});
    return cards;
}

} // namespace velmora
