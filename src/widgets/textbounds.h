#pragma once

#include <QString>
#include <QStringView>
#include <QTextEdit>

class QKeyEvent;
class QMimeData;
class QTextCursor;

// The bounds of what a text box takes in, so that pasting or typing stays quick whatever the
// box: the text layout breaks a word longer than a line again at each of its lines (its time
// grows with the square of the word), and lays a whole paragraph out again at each key. No
// text a doctor writes comes near them; a pasted file, picture or log does.
namespace TextBounds {

constexpr qsizetype LongestWord = 2000;        // characters without a space or a line break
constexpr qsizetype LongestParagraph = 100000; // characters without a line break

// Why `inserted` may not go between `before` and `after`, the parts of the paragraph on each
// side of where it goes (a selection it replaces left out), in French; empty when it may.
QString refusal(QStringView before, QStringView inserted, QStringView after);
// The same at a text box's caret, its selection being replaced.
QString refusal(const QTextCursor &caret, QStringView inserted);

// The text a paste or a drop would insert into a box taking rich text or not.
QString insertedText(const QMimeData &source, bool richText);
// The text a key typed into a text box inserts; empty for a key that inserts nothing.
QString typedText(const QKeyEvent &event);

// True when `inserted` may go in at the box's caret; otherwise tells the doctor why.
bool accepts(QWidget *box, const QTextCursor &caret, const QString &inserted);

} // namespace TextBounds

// A rich-text box that refuses, with a message, a paste, drop or key past the bounds above.
class BoundedTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit BoundedTextEdit(QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
};
