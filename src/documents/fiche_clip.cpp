/*
 * Shows a notepad window that collects captures and printouts as plain lines and lets the user
 * read, edit, clear, print or mail them. Other windows add text through appendLine or appendLines
 * and bring the window forward with showCapture; the toolbar buttons and the popup menu call the
 * handlers. The text box is the only store of text: displayedLines reads it as wrapped on screen
 * for the mail, and printTo lays a copy of it out on the printer's page. The window keeps its
 * designed size, and the captures font named in the settings is applied again at each activation.
 */
#include "documents/fiche_clip.h"

#include "widgets/windowrequests.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"
#include "widgets/icons.h"
#include "widgets/textbounds.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// The window's size as it was designed: the text box wraps the captures at this width.
constexpr QSize DesignedSize(792, 573);

// Drops trailing whitespace only, e.g. "abc  " gives "abc" and "   " gives an empty string;
// leading spaces stay, since they align the columns.
QString trimmedEnd(const QString &line)
{
    qsizetype end = line.size();
    // Walks back from the end while the previous character is a space; end stops at 0 on an
    // all-blank line, so left(0) returns an empty string.
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

} // namespace

TFicheClip::TFicheClip(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheClip"));
    setWindowTitle(QStringLiteral("Edition des captures"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // Replaceable hook used by ToolButtonImprimerClick; it returns false when the dialog is
    // cancelled, and the print is then dropped.
    choosePrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialogClipBoard"));
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        return dialog.exec() == QDialog::Accepted;
    };

    RichEditClipBoard = new BoundedTextEdit(this);
    RichEditClipBoard->setObjectName(QStringLiteral("RichEditClipBoard"));
    RichEditClipBoard->setAcceptRichText(true);
    // Wraps at the widget's width, which the fixed window size pins to DesignedSize;
    // displayedLines reads the lines as wrapped here.
    RichEditClipBoard->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEditClipBoard->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-pitch font, so that the columns of the printouts line up; its name follows the
    // settings at each activation.
    QFont font(QStringLiteral("Fixedsys"));
    font.setPixelSize(12);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    RichEditClipBoard->setFont(font);
    setCentralWidget(RichEditClipBoard);

    buildToolBar();
    buildPopupMenu();

    // Fixed size, then centred on the primary screen's free area by moving the window's centre
    // onto the area's centre; with no screen the window keeps its default position.
    setFixedSize(DesignedSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    RichEditClipBoard->setFocus();
}

void TFicheClip::buildToolBar()
{
    ToolBarClipBoard = new QToolBar(this);
    ToolBarClipBoard->setObjectName(QStringLiteral("ToolBarClipBoard"));
    ToolBarClipBoard->setMovable(false);
    ToolBarClipBoard->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, ToolBarClipBoard);
    using H = void (TFicheClip::*)();
    struct Button
    {
        QToolButton **member;
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        H handler;
    };
    // One entry per button: where to store the pointer, object name, tooltip, fallback style icon
    // and click handler, in toolbar order.
    const Button buttons[] = {
        {&ToolButtonQuitter, "ToolButtonQuitter", "Fermer la fenêtre", QStyle::SP_DialogCloseButton,
         &TFicheClip::ToolButtonQuitterClick},
        {&ToolButtonPrat, "ToolButtonPrat", "Coordonnées du praticien", QStyle::SP_DirHomeIcon,
         &TFicheClip::ToolButtonPratClick},
        {&ToolButtonEffacer, "ToolButtonEffacer", "Effacer la feuille", QStyle::SP_DialogResetButton,
         &TFicheClip::ToolButtonEffacerClick},
        {&ToolButtonImprimer, "ToolButtonImprimer", "Imprimer la feuille", QStyle::SP_FileDialogDetailedView,
         &TFicheClip::ToolButtonImprimerClick},
        {&ToolButtonMail, "ToolButtonMail", "Envoyer par E-Mail", QStyle::SP_ArrowForward,
         &TFicheClip::ToolButtonMailClick},
    };
    for (const Button &b : buttons) {
        auto *button = new QToolButton(ToolBarClipBoard);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setIcon(Icons::forButton(button->objectName(), style()->standardIcon(b.icon)));
        button->setAutoRaise(true);
        button->setFixedWidth(26);
        // The member-function pointer is copied into the lambda, since the table is gone once the
        // constructor returns.
        const H handler = b.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        *b.member = button;
        ToolBarClipBoard->addWidget(button);
    }
}

void TFicheClip::buildPopupMenu()
{
    PopupMenuClipBoard = new QMenu(this);
    PopupMenuClipBoard->setObjectName(QStringLiteral("PopupMenuClipBoard"));
    auto add = [this](const char *name, const char *text, void (TFicheClip::*handler)()) {
        QAction *action = PopupMenuClipBoard->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    // Undo, cut and copy start disabled and then follow the editor's undoAvailable and
    // copyAvailable signals; paste stays enabled at all times.
    QAction *undo = add("EditUndo", "&Défaire", &TFicheClip::EditUndo);
    QAction *cut = add("EditCut", "&Couper", &TFicheClip::EditCut);
    QAction *copy = add("EditCopy", "Co&pier", &TFicheClip::EditCopy);
    add("EditPaste", "C&oller", &TFicheClip::EditPaste);
    undo->setEnabled(false);
    cut->setEnabled(false);
    copy->setEnabled(false);
    connect(RichEditClipBoard, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(RichEditClipBoard, &QTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(RichEditClipBoard, &QTextEdit::copyAvailable, copy, &QAction::setEnabled);
    RichEditClipBoard->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so the viewport maps it to the global position
    // for the menu.
    connect(RichEditClipBoard, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuClipBoard->popup(RichEditClipBoard->viewport()->mapToGlobal(pos)); });
}

// --- offered to the other windows -------------------------------------------------------

void TFicheClip::Clear()
{
    // Removed as an edit, not reset: "Défaire" brings back a text emptied by mistake.
    QTextCursor cursor(RichEditClipBoard->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Resets the block and character formats, so text added later does not inherit a style left by
    // the removed text.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setCharFormat(QTextCharFormat());
    cursor.endEditBlock();
}

void TFicheClip::appendLine(const QString &line)
{
    appendLines({line});
}

void TFicheClip::appendLines(const QStringList &lines)
{
    // An empty list changes nothing, and no empty paragraph is added.
    if (lines.isEmpty())
        return;
    QTextDocument *document = RichEditClipBoard->document();
    // Laid out afresh once inserted, as a new document is: the lines on screen at once, the
    // rest in steps from the event loop. Laying out a monthly journal's thousands of lines
    // while inserting them would hold the window several times longer than reading them.
    document->setLayoutEnabled(false);
    // Layout is switched back on when the function returns, on any path out.
    const auto layOut = qScopeGuard([document] { document->setLayoutEnabled(true); });
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // On an empty document the lines go into the existing first block; otherwise a new plain block
    // first separates them from the text already there.
    const bool first = document->isEmpty();
    // Plain lines in the box's own font: the generated texts align their columns with spaces.
    if (!first)
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    else
        cursor.setCharFormat(QTextCharFormat());
    // One insertion for all the lines (each becomes a paragraph): a monthly journal is
    // thousands of lines.
    cursor.insertText(lines.join(u'\n'), QTextCharFormat());
    // One edit block, so a single undo removes the whole batch.
    cursor.endEditBlock();
}

bool TFicheClip::isTextEmpty() const
{
    return RichEditClipBoard->document()->isEmpty();
}

void TFicheClip::showCapture()
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    RichEditClipBoard->setFocus();
}

QStringList TFicheClip::displayedLines() const
{
    QTextDocument *document = RichEditClipBoard->document();
    QStringList out;
    if (document->isEmpty())
        return out;
    // Lays every paragraph out at the box's width, as it is shown.
    document->documentLayout()->documentSize();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        // A block with no layout or no lines, such as an empty paragraph, is output as its whole
        // text in one entry.
        const int count = layout ? layout->lineCount() : 0;
        if (count == 0) {
            out << text;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString piece = text.mid(line.textStart(), line.textLength());
            // Every line except a paragraph's last loses its trailing spaces, where the wrap
            // broke; the last keeps its text as typed.
            out << (i + 1 < count ? trimmedEnd(piece) : piece);
        }
    }
    return out;
}

void TFicheClip::printTo(QPrinter &printer) const
{
    printer.setDocName(QString());
    // The text is laid out again in screen units on a page of the printable area's size, then
    // drawn scaled to the printer's resolution.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Printer dots per screen dot, e.g. a 1200 dpi printer and a 96 dpi screen give 12.5, so a
    // printable area 9600 dots wide becomes a page 768 screen units wide.
    const qreal scale = printer.resolution() / qreal(RichEditClipBoard->logicalDpiY());
    const QSizeF page(area.width() / scale, area.height() / scale);

    // A clone, so re-wrapping at the page width leaves the on-screen box and its layout unchanged.
    std::unique_ptr<QTextDocument> document(RichEditClipBoard->document()->clone());
    document->setDefaultFont(RichEditClipBoard->font());
    document->setDocumentMargin(0);
    document->setTextWidth(page.width());
    document->documentLayout()->documentSize();

    // Each laid-out line's top and height in the clone, which pageTops uses to pick where each
    // page starts.
    QList<NotepadRules::LineBox> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QRectF rect = layout->lineAt(i).rect();
            lines.append({origin.y() + rect.top(), rect.height()});
        }
    }
    const QList<qreal> tops = NotepadRules::pageTops(lines, page.height());

    QPainter painter(&printer);
    painter.scale(scale, scale);
    for (qsizetype i = 0; i < tops.size(); ++i) {
        if (i > 0)
            printer.newPage();
        const qreal top = tops[i];
        // A page ends where the next one begins; the last page runs one page height down from its
        // top.
        const qreal bottom = i + 1 < tops.size() ? tops[i + 1] : top + page.height();
        painter.save();
        // Shifting up by the page's top makes that slice of the document draw at the top of the
        // sheet, and the clip rectangle stops it at the page's end.
        painter.translate(0, -top);
        document->drawContents(&painter, QRectF(0, top, page.width(), std::min(bottom - top, page.height())));
        painter.restore();
    }
}

// --- handlers -----------------------------------------------------------------------------

void TFicheClip::FormActivate()
{
    // Read from the settings list at each activation, so a font changed in the settings shows the
    // next time the window is activated.
    const QString name = capturesFontName();
    // No font chosen yet: the box keeps the one it has.
    if (name.isEmpty())
        return;
    QFont font = RichEditClipBoard->font();
    // Only the family changes; the pixel size and fixed pitch set in the constructor are kept.
    font.setFamily(name);
    RichEditClipBoard->setFont(font);
}

void TFicheClip::ToolButtonQuitterClick()
{
    close();
}

void TFicheClip::ToolButtonPratClick()
{
    // Whether the text is empty is passed to the rules, which build the particulars lines from it
    // and from the practitioner's details.
    appendLines(NotepadRules::particularsLines(practiceParticulars(), isTextEmpty()));
}

void TFicheClip::ToolButtonEffacerClick()
{
    // Clearing only after the user confirms; Clear keeps it undoable.
    if (MessageBox::askOkCancel(this, QStringLiteral("Effacer le texte ?")))
        Clear();
}

void TFicheClip::ToolButtonImprimerClick()
{
    // Taken at high resolution; printTo scales the screen layout up to this printer's resolution.
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer))
        return;
    RichEditClipBoard->document()->setModified(true);
    printTo(printer);
}

void TFicheClip::ToolButtonMailClick()
{
    if (!MessageBox::askOkCancel(this, NotepadRules::mailQuestion()))
        return;
    // The body is built from the lines as wrapped in the box, so the mail breaks its lines where
    // the screen does.
    const NotepadRules::Mail mail = NotepadRules::mail(displayedLines());
    QUrl url = NotepadRules::mailtoUrl(mail.subject, mail.body);
    // When the encoded link is over the limit, the paragraphs go to the clipboard unwrapped and
    // the link is rebuilt with the subject alone and an empty body.
    if (url.toEncoded().size() > NotepadRules::MailtoSafeLength) {
        QGuiApplication::clipboard()->setText(RichEditClipBoard->toPlainText());
        MessageBox::information(this, QStringLiteral("E-MAIL"),
                                QStringLiteral("Le texte est trop long pour être transmis au programme de messagerie.\n"
                                               "Il a été copié dans le presse-papiers : collez-le dans le message "
                                               "(Ctrl+V) avant de l'envoyer."));
        url = NotepadRules::mailtoUrl(mail.subject, QString());
    }
    // The address is opened through the shared window requests; an error is shown only when that
    // call reports a failure.
    if (!m_requests.openAddress(url))
        MessageBox::error(this, QStringLiteral("E-MAIL"),
                          QStringLiteral("Le programme de messagerie n'a pas pu être ouvert : aucun message n'a été "
                                         "préparé."));
}

void TFicheClip::EditUndo()
{
    RichEditClipBoard->undo();
}

void TFicheClip::EditCut()
{
    RichEditClipBoard->cut();
}

void TFicheClip::EditCopy()
{
    RichEditClipBoard->copy();
}

void TFicheClip::EditPaste()
{
    RichEditClipBoard->paste();
}

// --- what the window reads of the others ---------------------------------------------------

QString TFicheClip::capturesFontName() const
{
    // The value stored under "POLICE3" in the data module's lists; FormActivate treats an empty
    // result as no font chosen.
    return m_data.lists()->text(QStringLiteral("POLICE3"));
}

NotepadRules::Particulars TFicheClip::practiceParticulars() const
{
    // Each field is copied one by one from the practitioner as the main window shows them into the
    // rules' own structure.
    const Practitioner shown = m_requests.practitionerAsShown();
    NotepadRules::Particulars p;
    p.cabinet = shown.cabinet;
    p.nom = shown.surname;
    p.prenom = shown.firstName;
    p.adresse = shown.address;
    p.cp = shown.postalCode;
    p.ville = shown.town;
    p.tel1 = shown.phone1;
    p.tel2 = shown.phone2;
    return p;
}
