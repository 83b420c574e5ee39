// Pages, counts in the tabs, activation, clock, closing, and the buttons that lead to the
// other windows.
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/dates.h"
#include "rules/patientrules.h"
#include "rules/prescriptionrules.h"
#include "widgets/comboitems.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

namespace {

const char *const TitleSuffixes[] = {" - Fiches Traitements/Antécédents", " - Fiches Consultations", " - Fiches Courriers",
                                     " - Fiches Examens de laboratoires", " - Fiches Vaccins/Divers"};

// An entry that its page's mode keeps disabled stays so while its menu is enabled.
constexpr const char *ModeDisabled = "modeDisabled";

} // namespace

QString TFichePa::cabinet() const
{
    return m_data.practitionerParticulars().cabinet;
}

void TFichePa::setEntryEnabled(QAction *entry, bool on)
{
    entry->setProperty(ModeDisabled, !on);
    const auto *menu = qobject_cast<QMenu *>(entry->parent());
    entry->setEnabled(on && (!menu || menu->isEnabled()));
}

void TFichePa::showPage(Page page)
{
    m_page = page;
    QToolButton *buttons[] = {ToolButtonATCD, ToolButtonConsult, ToolButtonCourrier, ToolButtonLabo, ToolButtonVaccins};
    QWidget *panels[] = {PanelATCD, PanelConsulte, PanelCourrier, PanelLabo, PanelVaccins};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->setChecked(i == page);
        panels[i]->setVisible(i == page);
    }
    // A disabled menu still runs its shortcuts: its entries go with it.
    const std::pair<QMenu *, Page> menus[] = {{MenuPrescription, PageConsult}, {MenuCourrier, PageCourrier},
                                              {MenuExamen, PageLabo}};
    for (const auto &[menu, itsPage] : menus) {
        const bool on = page == itsPage;
        menu->setEnabled(on);
        for (QAction *entry : menu->actions())
            entry->setEnabled(on && !entry->property(ModeDisabled).toBool());
    }
    {
        const QSignalBlocker blocker(TabControlPa);
        TabControlPa->setCurrentIndex(page);
    }
    setWindowTitle(cabinet() + QString::fromUtf8(TitleSuffixes[page]));

    switch (page) {
    case PageATCD:
    case PageVaccins:
        EditRecherche->setFocus();
        break;
    case PageCourrier:
        // Both pages drive the main window's correspondent cursor: one source at a time.
        DataSourceLabo->setEnabled(false);
        DataSourceCour->setEnabled(true);
        DBMemoCourTexte->show();
        PanelCorrespCour->hide();
        break;
    case PageLabo:
        DataSourceCour->setEnabled(false);
        DataSourceLabo->setEnabled(true);
        DBMemoLaboTexte->show();
        PanelCorrespLabo->hide();
        break;
    case PageConsult:
        break;
    }
    DataSourceCourDataChange();
    DataSourceLaboDataChange();
}

void TFichePa::ToolButtonATCDClick() { showPage(PageATCD); }
void TFichePa::ToolButtonConsultClick() { showPage(PageConsult); }
void TFichePa::ToolButtonCourrierClick() { showPage(PageCourrier); }
void TFichePa::ToolButtonLaboClick() { showPage(PageLabo); }
void TFichePa::ToolButtonVaccinsClick() { showPage(PageVaccins); }

void TFichePa::TabControlPaChange(int index)
{
    switch (index) {
    case PageATCD: ToolButtonATCDClick(); break;
    case PageConsult: ToolButtonConsultClick(); break;
    case PageCourrier:
        ToolButtonCourrierClick();
        DBGridCour->setFocus();
        break;
    case PageLabo:
        ToolButtonLaboClick();
        DBGridLabo->setFocus();
        break;
    case PageVaccins: ToolButtonVaccinsClick(); break;
    default: break;
    }
}

void TFichePa::prepareForShow()
{
    const QStringList towns = m_data.towns();
    for (QComboBox *box : {static_cast<QComboBox *>(DBComboBoxPaVille),
                           findChild<QComboBox *>(QStringLiteral("DBComboBoxCorrespCourVille")),
                           findChild<QComboBox *>(QStringLiteral("DBComboBoxCorrespLaboVille"))})
        fillBox(box, towns);
    fillBox(ComboBoxMasqCon, PrescriptionRules::maskNames(m_data.lists()->text(QStringLiteral("MASQUES"))));
    ComboBoxMasqCon->setEditText(ComboBoxMasqCon->isEnabled() ? QString() : QStringLiteral("Masques"));
    setActCodes(m_data.actCodes());
    fillBox(DBComboBoxPaProf, m_data.professions());
    fillBox(findChild<QComboBox *>(QStringLiteral("DBComboBoxCourType")), m_data.letterTypes());
    fillBox(findChild<QComboBox *>(QStringLiteral("DBComboBoxLaboType")), m_data.examinationTypes());
    const QString author = m_data.correspondents()->text(QStringLiteral("NOM"));
    for (const char *name : {"DBComboBoxCourAuteur", "DBComboBoxLaboAuteur"})
        if (auto *combo = findChild<QComboBox *>(QString::fromLatin1(name)))
            combo->addItem(author);
    DataSourceLabo->setEnabled(false);
    DataSourceCour->setEnabled(true);
    TableCour->first();
}

void TFichePa::setActCodes(const QStringList &codes)
{
    // The consultation page's act lists, once it has them.
    for (QComboBox *box : findChildren<QComboBox *>())
        if (box->objectName().startsWith(QStringLiteral("ComboBoxActe")))
            fillBox(box, codes);
}

void TFichePa::fillBox(QComboBox *box, const QStringList &items)
{
    if (box)
        replaceComboItems(box, items);
}

void TFichePa::DataSourcePaDataChange()
{
    statusPanel(0)->setText(QStringLiteral("Patient n° ") + TablePa->text(QStringLiteral("NUMPATIENT")));
    // A tab's new text lays the whole bar out again: it is set only when it changes.
    auto setTab = [this](int page, const QString &text) {
        if (TabControlPa->tabText(page) != text)
            TabControlPa->setTabText(page, text);
    };
    // A table being edited keeps its count until it is posted or cancelled.
    if (!TableCon->isEditing())
        setTab(PageConsult, PatientRules::consultationsTab(TableCon->recordCount()));
    if (!TableCour->isEditing())
        setTab(PageCourrier, PatientRules::courriersTab(TableCour->recordCount()));
    if (!TableLabo->isEditing())
        setTab(PageLabo, PatientRules::laboTab(TableLabo->recordCount()));
}

void TFichePa::FormActivate()
{
    guarded(this, [this] {
        CheckBoxPaALDClick();
        Cursor *list = m_data.lists();
        statusPanel(3)->setText(QStringLiteral("Date de la dernière sauvegarde des fichiers = ")
                                + list->text(QStringLiteral("DATESAV")));
        setWindowTitle(cabinet() + QStringLiteral(" - Fiches Patients"));
        const QString letterFont = list->text(QStringLiteral("POLICE1"));
        const QString resultFont = list->text(QStringLiteral("POLICE2"));
        if (!letterFont.isEmpty()) {
            QFont font = DBMemoCourTexte->font();
            font.setFamily(letterFont);
            DBMemoCourTexte->setFont(font);
        }
        if (!resultFont.isEmpty()) {
            QFont font = DBMemoLaboTexte->font();
            font.setFamily(resultFont);
            DBMemoLaboTexte->setFont(font);
        }
        // Back and forth on the same patient: a pending modification is posted or dropped,
        // and every display follows the record again.
        TablePa->prior();
        if (!TablePa->bof()) {
            TablePa->next();
        } else {
            TablePa->next();
            TablePa->prior();
        }
    });
    ToolButtonATCDClick();
}

void TFichePa::TimerHeureTimer()
{
    const QDateTime now = m_data.clock().now();
    statusPanel(2)->setText(QStringLiteral("Date = ") + Dates::toText(now.date()) + QStringLiteral("     Heure = ")
                            + now.time().toString(QStringLiteral("HH:mm:ss")));
}

// A record being modified or inserted: the doctor chooses to keep it or not before the
// window goes, rather than leaving it in memory where a crash would lose it.
void TFichePa::askToSave(Cursor *table, const QString &question)
{
    if (!table->isEditing())
        return;
    if (MessageBox::askYesNo(this, question))
        table->post();
    else
        table->cancel();
}

void TFichePa::closeEvent(QCloseEvent *event)
{
    bool failed = true;
    guarded(this, [&] {
        askToSave(TablePa, QStringLiteral(" Enregistrer les données 'Patient' ?"));
        askToSave(TableCon, QStringLiteral(" Enregistrer les données 'Consultation' ?"));
        askToSave(TableCour, QStringLiteral(" Enregistrer les données 'Courrier' ?"));
        askToSave(TableLabo, QStringLiteral(" Enregistrer les données 'Laboratoire' ?"));
        // A correspondent being typed in the editor of the letters or results page.
        askToSave(TableCorresp, QStringLiteral(" Enregistrer les données 'Correspondant' ?"));
        failed = false;
    });
    // A record that could not be written keeps the window open for correction.
    if (failed) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFichePa::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFichePa::ToolButtonPaQuitClick()
{
    close();
}

void TFichePa::ToolButtonOrdoClick()
{
    if (DBComboBoxQSPCon->currentText().isEmpty()
        && !MessageBox::askOkCancel(this, QStringLiteral("Pas de QSP indiquée")))
        return;
    m_requests.showPrescription();
}

void TFichePa::ToolButtonActeClick()
{
    m_requests.runActDialog();
}

void TFichePa::ToolButtonLivreClick()
{
    m_requests.showJournal();
}

void TFichePa::ToolButtonVoirClick()
{
    m_requests.showNotepad();
}

// --- function keys ------------------------------------------------------------------------

void TFichePa::MenuTablePaInsertClick()
{
    if (TablePa->state() != Cursor::State::Insert)
        TablePa->insert();
}

void TFichePa::MenuTablePaEditClick()
{
    if (!TablePa->isEditing())
        TablePa->edit();
}

void TFichePa::MenuTablePaPostClick()
{
    if (TablePa->isEditing())
        TablePa->post();
}

void TFichePa::MenuTablePaCancelClick()
{
    if (TablePa->isEditing())
        TablePa->cancel();
}

void TFichePa::MenuTableConInsertClick()
{
    if (TableCon->state() != Cursor::State::Insert && m_page == PageConsult)
        TableCon->insert();
}

void TFichePa::MenuTableConEditClick()
{
    if (TableCon->state() != Cursor::State::Edit && m_page == PageConsult)
        TableCon->edit();
}

void TFichePa::MenuTableConPostClick()
{
    if (TableCon->isEditing())
        TableCon->post();
}

void TFichePa::MenuTableConCancelClick()
{
    if (TableCon->isEditing())
        TableCon->cancel();
}

void TFichePa::MenuTableCourEditClick()
{
    if (TableCour->state() != Cursor::State::Edit && m_page == PageCourrier)
        TableCour->edit();
}

void TFichePa::MenuTableCourPostClick()
{
    if (TableCour->isEditing())
        TableCour->post();
}

void TFichePa::MenuTableLaboEditClick()
{
    if (TableLabo->state() != Cursor::State::Edit && m_page == PageLabo)
        TableLabo->edit();
}

void TFichePa::MenuTableLaboPostClick()
{
    if (TableLabo->isEditing())
        TableLabo->post();
}
