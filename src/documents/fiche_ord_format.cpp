// The prescription editor's editing: clipboard, insertions, character and paragraph formats,
// the ruler, the caret position and the status bar.
#include "documents/fiche_ord.h"

#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QToolButton>

#include <cmath>

namespace {

// Indents are whole points; the document keeps them in pixels at 96 per inch.
constexpr double pixelsPerPoint = 4.0 / 3.0;
// The largest size a rich-text box accepts, in points.
constexpr int largestFontSize = 1638;

// Rounds half away from zero, so 20 px gives 15 points and 21 px (15.75) gives 16.
int toPoints(double pixels)
{
    return int(std::lround(pixels / pixelsPerPoint));
}

// Returns the first size that is set, in this order: the format's point size, then its pixel size
// converted (16 px gives 12 points), then the fallback's pixel size converted, then the fallback's
// point size.
double pointSizeOf(const QTextCharFormat &format, const QFont &fallback)
{
    const QFont font = format.font();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() / pixelsPerPoint;
    return fallback.pixelSize() > 0 ? fallback.pixelSize() / pixelsPerPoint : fallback.pointSizeF();
}

// RAII: the toolbar and ruler are being brought into line with the caret.
class Syncing
{
public:
    // Saves the flag's earlier value and sets it; the destructor restores that value, so a nested
    // guard leaves the flag set until the outermost one ends.
    explicit Syncing(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Syncing() { m_flag = m_was; }
    Syncing(const Syncing &) = delete;
    Syncing &operator=(const Syncing &) = delete;

private:
    // A reference: the flag must outlive the guard.
    bool &m_flag;
    bool m_was;
};

} // namespace

// --- clipboard and insertions ----------------------------------------------------------------

void TFicheOrd::EditUndo()
{
    Editor->undo();
}

void TFicheOrd::EditCut()
{
    Editor->cut();
}

void TFicheOrd::EditCopy()
{
    Editor->copy();
}

void TFicheOrd::EditPaste()
{
    Editor->paste();
}

// The toolbar button and the menu item are enabled together, from the editor's own answer.
void TFicheOrd::refreshPasteState()
{
    const bool canPaste = Editor->canPaste();
    PasteButton->setEnabled(canPaste);
    EditPasteItem->setEnabled(canPaste);
}

// The clipboard is set even when the editor is read-only, so the text can still be pasted
// elsewhere.
void TFicheOrd::insertThroughClipboard(const QString &text)
{
    // The text stays on the clipboard afterwards, for the doctor to paste again.
    QGuiApplication::clipboard()->setText(text);
    if (Editor->isReadOnly())
        return;
    // Pasted with the attributes at the caret.
    QTextCursor cursor = Editor->textCursor();
    // Any selection is replaced by the text.
    cursor.insertText(text, Editor->currentCharFormat());
    // Puts the editor's caret just after the inserted text.
    Editor->setTextCursor(cursor);
}

void TFicheOrd::PratButtonClick()
{
    // Four lines, each starting with a space, joined by newlines with no trailing one.
    insertThroughClipboard(practitionerParticulars().join(QLatin1Char('\n')));
}

// Only the first case-sensitive match, searched from the document's start, is replaced. With no
// match, or a read-only editor, only the clipboard changes.
void TFicheOrd::replaceMarker(const QString &marker, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    const QTextCursor found = Editor->document()->find(marker, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull() || Editor->isReadOnly())
        return;
    // The marker is selected in the editor before it is overwritten.
    Editor->setTextCursor(found);
    QTextCursor cursor = found;
    // The text takes the format of the character just before the cursor's position, which is the
    // marker's last character, so it keeps the marker's look.
    cursor.insertText(text, found.charFormat());
    Editor->setTextCursor(cursor);
}

void TFicheOrd::NameButtonClick()
{
    replaceMarker(QStringLiteral("&N"), patientName());
}

void TFicheOrd::DateButtonClick()
{
    replaceMarker(QStringLiteral("&D"), todayText());
}

// --- character formats ------------------------------------------------------------------------

void TFicheOrd::applyCharFormat(const std::function<void(QTextCharFormat &)> &change)
{
    // Changes the format of the selection, or with no selection the format of what is typed next.
    // Each caller's change edits one attribute of the format it is given.
    QTextCursor cursor = Editor->textCursor();
    if (!cursor.hasSelection()) {
        // What will be typed next.
        QTextCharFormat format = Editor->currentCharFormat();
        change(format);
        Editor->setCurrentCharFormat(format);
        return;
    }
    // Each run of the selection keeps its other attributes.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // A separate cursor leaves the user's caret and selection where they were. The edit block
    // makes the whole change a single undo step.
    QTextCursor edit(Editor->document());
    edit.beginEditBlock();
    // Starts at the block holding the selection start and takes every block that begins before the
    // selection end.
    for (QTextBlock block = Editor->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is a run of one format, clipped to the selection. A fragment at 3 to 8
            // with a selection from 5 to 12 is changed from 5 to 8 only.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            // Fragments wholly outside the selection are skipped.
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            edit.setPosition(from);
            edit.setPosition(to, QTextCursor::KeepAnchor);
            edit.setCharFormat(format);
        }
    }
    edit.endEditBlock();
}

void TFicheOrd::BoldButtonClick()
{
    // While SelectionChange is setting the buttons to match the caret, a click signal must not
    // reformat the text.
    if (SyncingToolbar)
        return;
    const bool on = BoldButton->isChecked();
    // Unchecking sets Normal weight. Any other weight the run had is not restored.
    applyCharFormat([on](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void TFicheOrd::ItalicButtonClick()
{
    if (SyncingToolbar)
        return;
    const bool on = ItalicButton->isChecked();
    // Returns early while syncing, as the bold handler does.
    applyCharFormat([on](QTextCharFormat &f) { f.setFontItalic(on); });
}

void TFicheOrd::UnderlineButtonClick()
{
    if (SyncingToolbar)
        return;
    const bool on = UnderlineButton->isChecked();
    applyCharFormat([on](QTextCharFormat &f) { f.setFontUnderline(on); });
}

void TFicheOrd::FontSizeChange()
{
    if (SyncingToolbar)
        return;
    const QString text = FontSize->text();
    bool ok = false;
    // Surrounding spaces are allowed. "12.5" or "abc" fails and shows the error.
    const int size = text.trimmed().toInt(&ok);
    if (!ok) {
        MessageBox::error(this, QStringLiteral("Tavolix"), QStringLiteral("'%1' n'est pas une valeur entière correcte")
                                                                  .arg(text));
        return;
    }
    // A size of 0 is what the box shows before any text; it sets nothing.
    if (size < 1)
        return;
    // Accepted sizes run from 1 to 1638 points.
    if (size > largestFontSize) {
        MessageBox::error(this, QStringLiteral("Tavolix"),
                          QStringLiteral("La taille de la police va de 1 à %1 points.").arg(largestFontSize));
        return;
    }
    applyCharFormat([size](QTextCharFormat &f) {
        // The pixel size is removed so that the point size is the only size the run carries.
        f.clearProperty(QTextFormat::FontPixelSize);
        f.setFontPointSize(size);
    });
}

void TFicheOrd::FontNameChange()
{
    if (SyncingToolbar)
        return;
    const QString family = FontName->currentText();
    if (family.isEmpty())
        return;
    // The family is captured by reference; applyCharFormat uses it before returning. The run's
    // family list becomes this single family.
    applyCharFormat([&family](QTextCharFormat &f) { f.setFontFamilies(QStringList{family}); });
}

void TFicheOrd::SelectFont()
{
    QTextCharFormat current = Editor->currentCharFormat();
    QFont initial = current.font();
    // A pixel-sized font is given to the dialog as its point equivalent.
    if (initial.pixelSize() > 0)
        initial.setPointSizeF(pointSizeOf(current, Editor->font()));
    // With no choice nothing is applied, but focus and the toolbar are still refreshed.
    const std::optional<QFont> chosen = chooseFont(initial);
    if (chosen) {
        const QFont font = *chosen;
        applyCharFormat([&font](QTextCharFormat &f) {
            f.clearProperty(QTextFormat::FontPixelSize);
            // Every font property of each run is replaced, unlike the buttons, which change one
            // property.
            f.setFont(font, QTextCharFormat::FontPropertiesAll);
        });
    }
    Editor->setFocus();
    SelectionChange();
}

// --- paragraph formats ------------------------------------------------------------------------

void TFicheOrd::AlignButtonClick(int tag)
{
    if (SyncingToolbar)
        return;
    // The tag is 0 for left, 1 for right and 2 for centre. It indexes both this array and the
    // alignments below.
    QToolButton *buttons[] = {LeftAlign, RightAlign, CenterAlign}; // by tag
    // Checking the buttons can fire their own click handlers; the guard makes those return at
    // once.
    const Syncing syncing(SyncingToolbar);
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(i == tag);
    // AlignAbsolute keeps left and right fixed even in right-to-left text.
    const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                        Qt::AlignHCenter};
    Editor->setAlignment(alignments[tag]);
}

void TFicheOrd::BulletsButtonClick()
{
    if (SyncingToolbar)
        return;
    QTextCursor cursor = Editor->textCursor();
    // Creating or removing the list is one undo step.
    cursor.beginEditBlock();
    if (BulletsButton->isChecked()) {
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
    } else {
        // The `<=` also takes a block that starts exactly at the selection end.
        const int end = cursor.selectionEnd();
        for (QTextBlock block = Editor->document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= end; block = block.next()) {
            if (QTextList *list = block.textList()) {
                // The block leaves the list but stays in the document.
                list->remove(block);
                QTextCursor at(block);
                QTextBlockFormat format = at.blockFormat();
                // The paragraph's indent level is reset so it returns to the margin.
                format.setIndent(0);
                at.setBlockFormat(format);
            }
        }
    }
    cursor.endEditBlock();
}

// Indents as the ruler counts them, in points: the first line's from the left edge, the other
// lines' from the first line's, the right one from the right edge.
int TFicheOrd::firstIndent() const
{
    // The text indent is negative for a hanging paragraph. A left margin of 40 px with an indent
    // of -20 px gives 20 px, which is 15 points.
    const QTextBlockFormat f = Editor->textCursor().blockFormat();
    return toPoints(f.leftMargin() + f.textIndent());
}

int TFicheOrd::leftIndent() const
{
    return toPoints(-Editor->textCursor().blockFormat().textIndent());
}

int TFicheOrd::rightIndent() const
{
    return toPoints(Editor->textCursor().blockFormat().rightMargin());
}

// An indent not given keeps the caret block's current value. The right margin is left out of the
// format when not given, so the merge keeps it.
void TFicheOrd::setIndents(std::optional<int> first, std::optional<int> left, std::optional<int> right)
{
    const int f = first.value_or(firstIndent());
    const int l = left.value_or(leftIndent());
    QTextBlockFormat format;
    // With first = 10 and left = 20 points: left margin 30 pt = 40 px, text indent about -26.67
    // px. firstIndent then reads back toPoints(13.33) = 10.
    format.setLeftMargin((f + l) * pixelsPerPoint);
    format.setTextIndent(-l * pixelsPerPoint);
    if (right)
        format.setRightMargin(*right * pixelsPerPoint);
    // Merging keeps the blocks' other properties. It applies to every block the selection touches.
    Editor->textCursor().mergeBlockFormat(format);
}

// --- ruler ------------------------------------------------------------------------------------

void TFicheOrd::RulerItemMouseDown(IndentRuler::Marker marker, int x)
{
    // The pointer x arrives relative to the marker widget. Half the marker's width is taken as the
    // point held.
    DragOffset = IndentRuler::markerWidth(marker) / 2;
    Dragging = true;
    RulerItemMouseMove(marker, x);
}

void TFicheOrd::RulerItemMouseMove(IndentRuler::Marker marker, int x)
{
    if (!Dragging)
        return;
    // The marker shifts so the pointer stays at its centre. With a width of 10, a press at x = 8
    // moves it 3 pixels right.
    const int moved = x - DragOffset;
    Ruler->setMarkerLeft(marker, Ruler->markerLeft(marker) + moved);
    // The other lines follow the first one: the left marker goes along.
    if (marker == IndentRuler::Marker::First)
        Ruler->setMarkerLeft(IndentRuler::Marker::Left, Ruler->markerLeft(IndentRuler::Marker::Left) + moved);
}

void TFicheOrd::FirstIndMouseUp()
{
    Dragging = false;
    // This sets only the first indent from its marker.
    const int first = RulerScale::firstIndentAt(Ruler->markerLeft(IndentRuler::Marker::First), DragOffset);
    setIndents(first, std::nullopt, std::nullopt);
    // The left indent counts from the first line's: it is read again from its marker.
    LeftIndMouseUp();
}

void TFicheOrd::LeftIndMouseUp()
{
    Dragging = false;
    // This reads firstIndent() after the first indent has been stored, so the left indent is
    // measured from the new first line.
    const int left = RulerScale::leftIndentAt(Ruler->markerLeft(IndentRuler::Marker::Left), DragOffset, firstIndent());
    setIndents(std::nullopt, left, std::nullopt);
    // The markers snap back to the positions of the whole-point indents just stored.
    SelectionChange();
}

void TFicheOrd::RightIndMouseUp()
{
    Dragging = false;
    const int right =
        RulerScale::rightIndentAt(Ruler->clientWidth(), Ruler->markerLeft(IndentRuler::Marker::Right), DragOffset);
    // The right indent is set alone; the first and left indents are kept.
    setIndents(std::nullopt, std::nullopt, right);
    SelectionChange();
}

// --- caret and changes ------------------------------------------------------------------------

void TFicheOrd::SelectionChange()
{
    // The guard stops the buttons and boxes set below from reapplying formats through their
    // handlers.
    const Syncing syncing(SyncingToolbar);
    const int first = firstIndent();
    Ruler->setMarkerLeft(IndentRuler::Marker::First, RulerScale::firstIndLeft(first));
    Ruler->setMarkerLeft(IndentRuler::Marker::Left, RulerScale::leftIndLeft(leftIndent(), first));
    Ruler->setMarkerLeft(IndentRuler::Marker::Right, RulerScale::rightIndLeft(Ruler->clientWidth(), rightIndent()));
    // The ruler's tab ticks follow the document's default tab distance.
    Ruler->setTabStop(Editor->document()->defaultTextOption().tabStopDistance());

    const QTextCharFormat format = Editor->currentCharFormat();
    const QFont font = format.font();
    BoldButton->setChecked(font.bold());
    ItalicButton->setChecked(font.italic());
    UnderlineButton->setChecked(font.underline());
    BulletsButton->setChecked(Editor->textCursor().currentList() != nullptr);
    // The size is shown rounded to whole points.
    FontSize->setText(QString::number(std::lround(pointSizeOf(format, Editor->font()))));
    const QStringList families = format.fontFamilies().toStringList();
    // With no family in the format, the editor's own font family is shown.
    FontName->setEditText(families.isEmpty() ? Editor->font().family() : families.constFirst());

    const Qt::Alignment alignment = Editor->alignment();
    // Left is checked whenever neither the right nor the centre bit is set, justified text
    // included.
    LeftAlign->setChecked(!(alignment & (Qt::AlignRight | Qt::AlignHCenter)));
    RightAlign->setChecked(bool(alignment & Qt::AlignRight));
    CenterAlign->setChecked(bool(alignment & Qt::AlignHCenter));
    showCaretPosition();
}

void TFicheOrd::showCaretPosition()
{
    // The line as the box shows it: a paragraph wider than the box counts as several lines.
    const QTextCursor cursor = Editor->textCursor();
    // The position given is that of the selection's start.
    const int start = cursor.selectionStart();
    const QTextBlock caretBlock = Editor->document()->findBlock(start);
    int line = 0;
    // Sums the laid-out lines of every earlier block. A block with no layout, or with zero lines,
    // counts as one line.
    for (QTextBlock block = Editor->document()->begin(); block.isValid() && block != caretBlock;
         block = block.next())
        line += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    int lineStart = caretBlock.position();
    if (const QTextLayout *layout = caretBlock.layout(); layout && layout->lineCount() > 0) {
        // The caret's line within its own block, and where that line starts.
        const QTextLine textLine = layout->lineForTextPosition(start - caretBlock.position());
        if (textLine.isValid()) {
            line += textLine.lineNumber();
            lineStart = caretBlock.position() + textLine.textStart();
        }
    }
    // Shown one-based. Suppose the first block wraps to three lines and the caret is on the second
    // line of the second block, 5 characters in. That gives Ligne 5, Col 6.
    statusPanel(0)->setText(QString::asprintf("Ligne: %3d   Col: %3d", line + 1, start - lineStart + 1));
    // Copy and cut are enabled only while text is selected.
    const bool selected = cursor.hasSelection();
    CopyButton->setEnabled(selected);
    CutButton->setEnabled(selected);
    EditCopyItem->setEnabled(selected);
    EditCutItem->setEnabled(selected);
}

void TFicheOrd::RichEditChange()
{
    // The second panel shows "Modifié" only while the document is marked modified.
    statusPanel(1)->setText(Editor->document()->isModified() ? QStringLiteral("Modifié") : QString());
    const bool canUndo = Editor->document()->isUndoAvailable();
    UndoButton->setEnabled(canUndo);
    EditUndoItem->setEnabled(canUndo);
}
