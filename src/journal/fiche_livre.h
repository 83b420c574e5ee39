#pragma once

#include "rules/journalrules.h"

#include <QDate>
#include <QMainWindow>
#include <functional>

class DataModule;
class WindowRequests;
class Cursor;
class DataSource;
class DBGrid;
class DBNavigator;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolBar;

// The receipts journal: a grid over the journal lines of one day or of a selection, the date
// and selection panels that choose them, the totals panel, the marking commands and the
// printouts into the notepad.
class TFicheLivre : public QMainWindow
{
    Q_OBJECT
public:
    TFicheLivre(WindowRequests &requests, DataModule &dataModule);

    // The act codes offered by the journal's act list.
    void setActCodes(const QStringList &codes);

    // What the act entry dialog reads: the day selected in the calendar, and the table it
    // writes into.
    QDate selectedDay() const;

    // --- browsing and selection ---
    void FormShow();
    void FormClose();
    void CalendarLivrChange();
    void ComboBoxLivreMoisChange();
    void SpinEditLivreAnneeChange();
    // Installs the selection of the panel; false when a range field is not a date (said).
    void ToolButtonLivreAfficherClick();
    void BitBtnLivreAfficherClick();
    void ToolButtonLivreDateduJourClick();
    void ToolButtonLivreQuitClick();
    void TableLivreNewRecord();

    // --- totals and marking ---
    void ToolButtonLivreCalculerClick();
    void BitBtnLivreCalculerClick();
    void ToolButtonLivrePointerActeClick();
    void ToolButtonLivreArchiverActeClick();
    void ToolButtonLivreEffacerActeClick();
    void ToolButtonLivreArchiverSelecClick();
    void ToolButtonLivreArchiverPointClick();

    // --- printouts and export ---
    void ToolButtonLivreImpSelecClick();
    void ToolButtonLivreImpBanqClick();
    void ToolButtonLivreImpJourClick();
    void MenuLivreExporterClick();

    // Asks where to write the export; an empty text gives up. Tests answer it.
    std::function<QString(QWidget *parent, const QString &suggested)> chooseExportFile;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenusAndToolBar();
    QWidget *buildDatePanel();
    QWidget *buildResultsPanel();
    QWidget *buildSelectionPanel();
    void sizeGridColumns();
    void openToFitTheScreen();
    // Sets the calendar as the program, running the day handler only when the date changes.
    void setCalendarDate(const QDate &date);
    void setRangeTexts(const QString &du, const QString &au);
    void installDayView();
    // The view as plain lines, in the grid's order.
    QList<Journal::Line> shownLines() const;
    void forEachShownLine(const std::function<void(const Journal::Line &)> &each) const;
    Journal::Currency currency() const;
    Journal::Totals computeTotals() const;
    void showTotals(const Journal::Totals &totals);
    // Sets POINT of the current line, when it has a date.
    void markCurrent(const QString &mark);
    // Archives the lines shown now; onlyPointed leaves the other lines as they are.
    void archiveShown(bool onlyPointed);
    // Empties the notepad, fills it with the lines and shows it.
    void toNotepad(const QStringList &lines);
    QString rangeText(const QLineEdit *field) const;

    WindowRequests &m_requests;
    DataModule &m_data;
    // The window's height where the screen allows it, and the grid's width with its seven
    // columns whole.
    static constexpr int DesignedHeight = 720;
    int m_gridWidth = 0;

    // Selection state: copied from the panel when the selection is displayed.
    QDate DateChoisie;

    Cursor *TableLivre = nullptr;
    DataSource *DataSourceLivre = nullptr;

    QToolBar *ToolBarLivre = nullptr;
    DBGrid *DBGridLivre = nullptr;
    DBNavigator *DBNavigatorLivre = nullptr;
    QLabel *AnimateLivre = nullptr;
    QSpinBox *SpinEditLivreAnnee = nullptr;
    QComboBox *ComboBoxLivreMois = nullptr;
    QCalendarWidget *CalendarLivre = nullptr;
    QLineEdit *MaskEditLivreDateDu = nullptr;
    QLineEdit *MaskEditLivreDateAu = nullptr;
    QComboBox *ComboBoxLivreReg = nullptr;
    QLineEdit *EditLivreNom = nullptr;
    QComboBox *ComboBoxLivreActe = nullptr;
    QComboBox *ComboBoxLivrePoint = nullptr;
    QPushButton *BitBtnLivreAfficher = nullptr;
    QPushButton *BitBtnLivreCalculer = nullptr;
    QLabel *LabelLivreNbrActesResult = nullptr;
    QLabel *LabelLivreNbrChqResult = nullptr;
    QLabel *LabelLivreNbrCBResult = nullptr;
    QLabel *LabelLivreNbrTPResult = nullptr;
    QLabel *LabelLivreNbrNRResult = nullptr;
    QLabel *LabelLivreTotJourResult = nullptr;
    QLabel *LabelLivreTotChqResult = nullptr;
    QLabel *LabelLivreTotCBResult = nullptr;
    QLabel *LabelLivreTotTPResult = nullptr;
    QLabel *LabelLivreTotNRResult = nullptr;
    QLabel *LabelLivreTotEspResult = nullptr;
};
