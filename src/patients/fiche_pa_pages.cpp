// Pages, counts in the tabs, activation, clock, closing, the buttons that lead to the other
// windows, the patient capture, and what the pages ask of the window.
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
#include "patients/fiche_pa_consultation.h"
#include "patients/fiche_pa_documentpage.h"
#include "patients/fiche_pa_layout.h"
#include "patients/fiche_pa_list.h"
#include "patients/fiche_pa_memopages.h"
#include "patients/fiche_pa_patient.h"
#include "patients/fiche_pa_util.h"
#include "rules/captures.h"
#include "widgets/dbmemo.h"
#include "widgets/designedwidths.h"
#include "widgets/memolines.h"
#include "widgets/messagebox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

namespace {

const char *const TitleSuffixes[] = {" - Fiches Traitements/Antécédents", " - Fiches Consultations", " - Fiches Courriers",
                                     " - Fiches Examens de laboratoires", " - Fiches Vaccins/Divers"};

using FichePaUtil::ModeDisabled;

} // namespace

QString TFichePa::cabinet() const
{
    return m_data.practitionerParticulars().cabinet;
}

void TFichePa::showPage(Page page)
{
    m_page = page;
    QToolButton *buttons[] = {ToolButtonATCD, ToolButtonConsult, ToolButtonCourrier, ToolButtonLabo, ToolButtonVaccins};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->setChecked(i == page);
        pageWidget(Page(i))->setVisible(i == page);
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
        m_list->focusSearch();
        break;
    case PageCourrier:
        // Both pages drive the main window's correspondent cursor: one source at a time.
        m_data.resultsSource()->setEnabled(false);
        m_data.lettersSource()->setEnabled(true);
        m_letters->ToolButtonTexteClick();
        break;
    case PageLabo:
        m_data.lettersSource()->setEnabled(false);
        m_data.resultsSource()->setEnabled(true);
        m_results->ToolButtonTexteClick();
        break;
    case PageConsult:
        break;
    }
    m_letters->DataSourceDataChange();
    m_results->DataSourceDataChange();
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
        m_letters->focusList();
        break;
    case PageLabo:
        ToolButtonLaboClick();
        m_results->focusList();
        break;
    case PageVaccins: ToolButtonVaccinsClick(); break;
    default: break;
    }
}

void TFichePa::prepareForShow()
{
    const QStringList towns = m_data.towns();
    m_patient->fillLists(towns, m_data.professions());
    m_consultations->fillMasks(PrescriptionRules::maskNames(m_data.lists()->text(QStringLiteral("MASQUES"))));
    setActCodes(m_data.actCodes());
    const QString author = m_data.correspondents()->text(QStringLiteral("NOM"));
    m_letters->fillLists(towns, m_data.letterTypes(), author);
    m_results->fillLists(towns, m_data.examinationTypes(), author);
    m_data.resultsSource()->setEnabled(false);
    m_data.lettersSource()->setEnabled(true);
    m_data.letters()->first();
}

void TFichePa::setActCodes(const QStringList &codes)
{
    // The consultation page's act lists, once it has them.
    for (QComboBox *box : findChildren<QComboBox *>())
        if (box->objectName().startsWith(QStringLiteral("ComboBoxActe")))
            replaceComboItems(box, codes);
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
    if (!m_data.consultations()->isEditing())
        setTab(PageConsult, PatientRules::consultationsTab(m_data.consultations()->recordCount()));
    if (!m_data.letters()->isEditing())
        setTab(PageCourrier, PatientRules::courriersTab(m_data.letters()->recordCount()));
    if (!m_data.results()->isEditing())
        setTab(PageLabo, PatientRules::laboTab(m_data.results()->recordCount()));
}

void TFichePa::FormActivate()
{
    guarded(this, [this] {
        m_patient->CheckBoxPaALDClick();
        Cursor *list = m_data.lists();
        statusPanel(3)->setText(QStringLiteral("Date de la dernière sauvegarde des fichiers = ")
                                + list->text(QStringLiteral("DATESAV")));
        setWindowTitle(cabinet() + QStringLiteral(" - Fiches Patients"));
        m_letters->setTextFamily(list->text(QStringLiteral("POLICE1")));
        m_results->setTextFamily(list->text(QStringLiteral("POLICE2")));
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
        askToSave(m_data.consultations(), QStringLiteral(" Enregistrer les données 'Consultation' ?"));
        askToSave(m_data.letters(), QStringLiteral(" Enregistrer les données 'Courrier' ?"));
        askToSave(m_data.results(), QStringLiteral(" Enregistrer les données 'Laboratoire' ?"));
        // A correspondent being typed in the editor of the letters or results page.
        askToSave(m_data.patientCorrespondents(), QStringLiteral(" Enregistrer les données 'Correspondant' ?"));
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
    if (!event->spontaneous())
        FichePaLayout::centreOnScreen(this);
}

void TFichePa::ToolButtonPaQuitClick()
{
    close();
}

void TFichePa::ToolButtonOrdoClick()
{
    if (m_consultations->qspShown().isEmpty()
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

// --- the correspondent editors' cursor ----------------------------------------------------

// A correspondent inserted through the editor of the letters or results page on show.
void TFichePa::TableCorrespBeforeInsert()
{
    if (TabControlPa->currentIndex() == PageCourrier)
        m_letters->focusCorrespondentName();
    else if (TabControlPa->currentIndex() == PageLabo)
        m_results->focusCorrespondentName();
}

// --- the patient capture, and what the window shows to the others -------------------------

void TFichePa::ToolButtonCapturerClick()
{
    Captures::PatientView v;
    m_patient->addTo(v);
    m_treatments->addTo(v, *this);
    m_vaccines->addTo(v, *this);
    m_requests.appendToNotepad(Captures::patient(v, m_requests.notepadIsEmpty()));
}

PrescriptionLayout::Consultation TFichePa::shownConsultation() const
{
    PrescriptionLayout::Consultation c = m_consultations->shownConsultation(m_patient->hasAld());
    c.name = m_patient->surname();
    c.firstName = m_patient->firstName();
    return c;
}

WindowRequests::PatientShown TFichePa::patientShown() const
{
    return {isVisible(), m_patient->surname(), m_patient->firstName(), m_patient->hasCmu()};
}

// --- what the pages ask of the window ----------------------------------------------------

bool TFichePa::patientHasAld() const
{
    return m_patient->hasAld();
}

void TFichePa::addToHistory()
{
    m_patient->HistoriqueAjout();
}

void TFichePa::aldChanged(bool ald)
{
    // The identity panel is built before the pages: its box may already be read then.
    if (!m_consultations)
        return;
    showAldLayout(ald);
    m_consultations->enableExchange(ald);
}

void TFichePa::showAldLayout(bool ald)
{
    m_treatments->showAldLayout(ald);
    m_consultations->showAldLayout(ald);
}

QStringList TFichePa::shownLines(const DBMemo *memo, const QString &text) const
{
    // Lines broken as the memo shows them in the window as designed, so that a capture does not
    // change with the window's size nor with the pages shown so far.
    return MemoLines::shownLines(*memo, text, m_designedWidths ? m_designedWidths->size(memo) : memo->size());
}
