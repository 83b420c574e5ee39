#pragma once

#include "rules/prescriptionlayout.h"
#include "documents/ruler.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DataModule;
class WindowRequests;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QStatusBar;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolBar;
class QToolButton;

// The prescription editor: a small word processor, one document at a time, in which the
// current consultation's prescription is laid out for the practitioner's pre-printed forms,
// retouched, printed, saved and opened again.
class TFicheOrd : public QMainWindow
{
    Q_OBJECT
public:
    TFicheOrd(WindowRequests &requests, DataModule &dataModule);
    ~TFicheOrd() override;

    // --- window (fiche_ord.cpp) ---
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void ToolButtonOrdQuitClick();
    // The program-wide hint: the status bar shows it alone, or its panels when it is empty.
    void ShowHint(const QString &hint);

    // --- files (fiche_ord_files.cpp) ---
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    // A file dropped from the desktop: save check, then load.
    void FileDropped(const QString &path);
    // Reads a file into the editor, writable, as the document named by its path; false when it
    // could not be read or the doctor cancelled (the editor then is as it was).
    bool loadFile(const QString &path);
    // The folder of the prescription documents, beside the data folder.
    QString prescriptionsFolder() const;

    // --- editing and formatting (fiche_ord_format.cpp) ---
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void SelectFont();
    void PratButtonClick();
    void NameButtonClick();
    void DateButtonClick();
    void FontNameChange();
    void FontSizeChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void AlignButtonClick(int tag);
    void BulletsButtonClick();
    void SelectionChange();
    void RichEditChange();
    void RulerItemMouseDown(IndentRuler::Marker marker, int x);
    void RulerItemMouseMove(IndentRuler::Marker marker, int x);
    void FirstIndMouseUp();
    void LeftIndMouseUp();
    void RightIndMouseUp();

    // --- layouts and printing (fiche_ord_print.cpp) ---
    void ToolButtonOrdoSinglClick();
    void ToolButtonOrdoDoubClick();
    void FilePrint();
    void FilePrintPreview();
    void FileCalibrationPage();
    // Prints a document as one job named after the given name (its first 31 characters),
    // each page filling the printer's printable area.
    static void printDocument(QPrinter &printer, const QTextDocument &document, const QString &name);

    // Shows the print dialog on the printer (copies, collated); true for OK. Tests print to a
    // file instead.
    std::function<bool(QPrinter &)> choosePrinter;
    // Shows the font dialog preset with a font; nothing on Cancel. Tests answer it.
    std::function<std::optional<QFont>(const QFont &)> chooseFont;
    // The rich-text file named on the command line, loaded at each showing when it exists.
    QString commandLineFile;
    // How long a file's opening runs, in milliseconds, before its progress is shown.
    int progressDelay = 500;

    // Window state.
    QString DocumentName;
    bool SyncingToolbar = false;
    int DragOffset = 0;
    bool Dragging = false;

    QLabel *statusPanel(int index) const;

    // Controls, named as the user knows them.
    QToolBar *ToolBarOrd = nullptr;
    QToolButton *ToolButtonOrdQuit = nullptr;
    QToolButton *OpenButton = nullptr;
    QToolButton *SaveButton = nullptr;
    QToolButton *PrintButton = nullptr;
    QToolButton *UndoButton = nullptr;
    QToolButton *CutButton = nullptr;
    QToolButton *CopyButton = nullptr;
    QToolButton *PasteButton = nullptr;
    QToolButton *PratButton = nullptr;
    QToolButton *NameButton = nullptr;
    QToolButton *DateButton = nullptr;
    QToolButton *ToolButtonOrdoSingl = nullptr;
    QToolButton *ToolButtonOrdoDoub = nullptr;
    QComboBox *FontName = nullptr;
    QLineEdit *FontSize = nullptr;
    QWidget *UpDown1 = nullptr;
    QToolButton *BoldButton = nullptr;
    QToolButton *ItalicButton = nullptr;
    QToolButton *UnderlineButton = nullptr;
    QToolButton *LeftAlign = nullptr;
    QToolButton *CenterAlign = nullptr;
    QToolButton *RightAlign = nullptr;
    QToolButton *BulletsButton = nullptr;
    IndentRuler *Ruler = nullptr;
    QTextEdit *Editor = nullptr;
    QStatusBar *StatusBarOrd = nullptr;
    QMenu *PopupMenuOrd = nullptr;

    // Menu entries.
    QAction *FileNewItem = nullptr;
    QAction *FileOpenItem = nullptr;
    QAction *FileSaveItem = nullptr;
    QAction *FileSaveAsItem = nullptr;
    QAction *FilePrintItem = nullptr;
    QAction *FilePreviewItem = nullptr;
    QAction *FileCalibrationItem = nullptr;
    QAction *FileExitItem = nullptr;
    QAction *EditUndoItem = nullptr;
    QAction *EditCutItem = nullptr;
    QAction *EditCopyItem = nullptr;
    QAction *EditPasteItem = nullptr;
    QAction *EditFontItem = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenus();
    void buildStatusBar();
    void wireEditor();
    // The editor's document follows the window: its changes show in the status bar and buttons.
    void connectDocument();
    // Puts a document just read in the editor in place of the one it holds.
    void adoptDocument(std::unique_ptr<QTextDocument> document);
    // The caller's handler, with errors shown as the program shows them.
    void run(void (TFicheOrd::*handler)());

    // Files.
    void setFileName(const QString &name);
    // The save check: false when the doctor cancels the operation that asked.
    bool saveCheck();
    bool writeTo(const QString &path);
    void clearModified();

    // Formatting.
    void applyCharFormat(const std::function<void(QTextCharFormat &)> &change);
    void showCaretPosition();
    void refreshPasteState();
    void insertThroughClipboard(const QString &text);
    void replaceMarker(const QString &marker, const QString &text);
    int firstIndent() const;
    int leftIndent() const;
    int rightIndent() const;
    void setIndents(std::optional<int> first, std::optional<int> left, std::optional<int> right);

    // Layouts.
    void runLayout(const PrescriptionLayout::Result &result, const PrescriptionLayout::Consultation &consultation);
    void setLayoutButtons(const PrescriptionLayout::Buttons &buttons);

    // What the window reads of the others.
    PrescriptionLayout::Settings currentSettings() const;
    PrescriptionLayout::Consultation currentConsultation() const;
    QStringList practitionerParticulars() const;
    QString patientName() const;
    QString todayText() const;

    WindowRequests &m_requests;
    DataModule &m_data;
    QList<QLabel *> m_statusPanels;
    PrescriptionLayout::Buttons m_layoutButtons;
    // The patient and consultation of the last layout.
    std::pair<qint64, qint64> m_laidOutFor{-1, -1};
    // The showing that loaded the command-line file keeps it through the activation that
    // follows at once.
    bool m_keepLoadedFile = false;
};
