#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;

// The prescription laid out for the practitioner's pre-printed forms: each item on a given line
// of the document and behind a given number of spaces, so that the document printed as plain
// text lands in the form's boxes.
namespace PrescriptionLayout {

// The print positions as the settings boxes show them (rows counted from 0, margins in steps
// of 29 points); they are read as integers only when a layout runs.
struct Settings
{
    // simple form
    QString sd, sn, sm, sq, sg;
    // double form
    QString dd, dm, dq, dg, de;
    // two-zone form for long-term conditions
    QString ad, an, am, aq, ag, ae;
};

// What a layout reads of the consultation, each value as its box shows it.
struct Consultation
{
    QString date;
    QString name;
    QString firstName;
    QStringList treatment;          // simple and double forms (also the lower zone of the ALD form)
    QStringList treatmentAld;       // upper zone of the ALD form
    QString qsp;                    // prescription length: "1 mois", "Sans", ...
    bool ald = false;               // the patient's long-term condition box is ticked
    // Which consultation of which patient this is (0 for a consultation not yet numbered).
    qint64 patientNumber = 0;
    qint64 consultationId = 0;
};

enum class Form { Simple, Double, Ald };

// The states of the two layout buttons that record which form is shown.
struct Buttons
{
    bool simpleEnabled = true;
    bool simplePressed = false;
    bool doubleEnabled = true;
    bool doublePressed = false;
    bool operator==(const Buttons &) const = default;
};

struct Layout
{
    Form form = Form::Double;
    QStringList lines;   // lines 0 to L; none when L is negative
    int margin = 0;      // in steps of 29 points

    double firstLineIndentPoints() const { return margin * 29.0; }
    Buttons buttons() const;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// A layout, or the French message that says which setting stopped it (the document is then
// left as it was).
struct Result
{
    std::optional<Layout> layout;
    QString error;
};

// The "Ordonnance simple" command: the simple form, or the two-zone form for a patient with a
// long-term condition. Both forms' settings are read before anything is laid out.
Result simpleOrAld(const Settings &settings, const Consultation &consultation);
// The "Ordonnance double" command, whatever the patient's condition.
Result doubleForm(const Settings &settings, const Consultation &consultation);
// What the editor shows when it becomes active: double for ordinary patients, the two-zone
// form for a patient with a long-term condition.
Result onActivation(const Settings &settings, const Consultation &consultation);

// The font and line height the forms are laid out in: Arial 16 pixels, and a fixed line height
// so that rows land at the same place whatever font the system puts in Arial's stead.
QFont layoutFont();
constexpr double lineHeightPoints = 13.5; // 18 pixels at 96 per inch

// Replaces the document's content by the layout's lines in the layout font and line height,
// every paragraph with the margin's first-line indent and no left or right indent.
void apply(const Layout &layout, QTextDocument &document);

// The lines of a laid-out text box's document as the box shows them (a paragraph the layout has
// not broken yet counts as one line).
QStringList displayedLines(const QTextDocument &document);

// The lines of a treatment as a box of the given width shows them: each paragraph broken at
// word boundaries (anywhere inside a word longer than the box) with the box's font.
QStringList wrappedLines(const QString &text, const QFont &font, double width);

// The calibration page: rows 0 to 60 numbered in the layout font and line height, a scale of
// the margins in steps of 29 points, and marks where 25, 31 and 84 spaces end.
// widthPoints is the printable width the margin scale may fill.
QStringList calibrationLines(int marginSteps);
int calibrationMarginSteps(double widthPoints);
void buildCalibrationPage(QTextDocument &document, double widthPoints);
constexpr int calibrationLastRow = 60;
constexpr int calibrationScaleRow = 1;

} // namespace PrescriptionLayout
