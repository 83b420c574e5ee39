#pragma once

#include "rules/notepadrules.h"

#include <QMainWindow>
#include <functional>

class DataModule;
class WindowRequests;
class QAction;
class QMenu;
class QPrinter;
class QTextEdit;
class QToolBar;
class QToolButton;

// The notepad that receives captures and printouts, where the doctor reads, edits, prints or
// mails them. Its text lives as long as the program; nothing of it is saved.
class TFicheClip : public QMainWindow
{
    Q_OBJECT
public:
    TFicheClip(WindowRequests &requests, DataModule &dataModule);

    // --- offered to the other windows ---
    // Empties the text.
    void Clear();
    // Adds lines at the end of the text, whatever the caret; the window is not shown.
    void appendLine(const QString &line);
    void appendLines(const QStringList &lines);
    bool isTextEmpty() const;
    // "Voir la capture": shows the window with the text box focused.
    void showCapture();

    // The text as the box displays it, one entry per displayed line.
    QStringList displayedLines() const;
    // Lays the whole text out on the printer's printable area and prints it as one job.
    void printTo(QPrinter &printer) const;

    // --- handlers ---
    void FormActivate();
    void ToolButtonQuitterClick();
    void ToolButtonPratClick();
    void ToolButtonEffacerClick();
    void ToolButtonImprimerClick();
    void ToolButtonMailClick();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();

    // Shows the print dialog on the printer; true for OK. Tests choose a file instead.
    std::function<bool(QPrinter &)> choosePrinter;

private:
    void buildToolBar();
    void buildPopupMenu();
    // The name of the captures font chosen in the settings.
    QString capturesFontName() const;
    // The practice's particulars as the main window shows them.
    NotepadRules::Particulars practiceParticulars() const;

    WindowRequests &m_requests;
    DataModule &m_data;

    // Controls, named as the user knows them.
    QToolBar *ToolBarClipBoard = nullptr;
    QToolButton *ToolButtonQuitter = nullptr;
    QToolButton *ToolButtonPrat = nullptr;
    QToolButton *ToolButtonEffacer = nullptr;
    QToolButton *ToolButtonImprimer = nullptr;
    QToolButton *ToolButtonMail = nullptr;
    QTextEdit *RichEditClipBoard = nullptr;
    QMenu *PopupMenuClipBoard = nullptr;
};
