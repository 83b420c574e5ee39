// The journal's commands over the lines shown: totals, marking, printouts and export.
#include "journal/fiche_livre.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/journalviews.h"
#include "rules/datepanel.h"
#include "rules/journalcsv.h"
#include "rules/journalprintouts.h"
#include "widgets/dbgrid.h"
#include "widgets/messagebox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

// A journal record as a printout's line; the columns are found once for a whole read.
class LineReader
{
public:
    explicit LineReader(const Record &r)
        : m_dat(r.indexOf(QStringLiteral("DAT"))), m_nom(r.indexOf(QStringLiteral("NOM"))),
          m_nbr(r.indexOf(QStringLiteral("NBR"))), m_acte(r.indexOf(QStringLiteral("ACTE"))),
          m_tarif(r.indexOf(QStringLiteral("TARIF"))), m_moyReg(r.indexOf(QStringLiteral("MOYREG"))),
          m_point(r.indexOf(QStringLiteral("POINT")))
    {
    }

    Journal::Line lineOf(const Record &r) const
    {
        Journal::Line line;
        line.date = r.value(m_dat).toDate();
        line.nom = r.text(m_nom);
        if (const QVariant nbr = r.value(m_nbr); nbr.isValid())
            line.nbr = int(nbr.toLongLong());
        line.acte = r.text(m_acte);
        if (r.value(m_tarif).isValid())
            line.tarif = r.asMoney(m_tarif);
        line.moyReg = r.text(m_moyReg);
        line.point = r.text(m_point);
        return line;
    }

private:
    int m_dat, m_nom, m_nbr, m_acte, m_tarif, m_moyReg, m_point;
};

// Each record read as a line, by a reader made at the first.
auto asLines(const std::function<void(const Journal::Line &)> &each)
{
    return [&each, reader = std::optional<LineReader>()](const Record &r) mutable {
        if (!reader)
            reader.emplace(r);
        each(reader->lineOf(r));
    };
}

} // namespace

QList<Journal::Line> TFicheLivre::shownLines() const
{
    // One read of the whole view: a month holds a few thousand lines.
    QList<Journal::Line> lines;
    forEachShownLine([&lines](const Journal::Line &line) { lines.append(line); });
    return lines;
}

void TFicheLivre::forEachShownLine(const std::function<void(const Journal::Line &)> &each) const
{
    TableLivre->forEachRecord(asLines(each));
}

Journal::Currency TFicheLivre::currency() const
{
    return Journal::Currency::withSystemSeparator(m_data.currencySymbol());
}

// --- totals -------------------------------------------------------------------------------

Journal::Totals TFicheLivre::computeTotals() const
{
    QList<Journal::CodeGroup> groups;
    for (const JournalViews::PaymentGroup &g : m_data.journalTotals())
        groups.append({g.moyReg, g.tarif, g.lines, g.acts});
    return Journal::totalsFromGroups(groups);
}

void TFicheLivre::showTotals(const Journal::Totals &totals)
{
    const Journal::TotalsTexts t = Journal::totalsTexts(totals, currency());
    LabelLivreNbrActesResult->setText(t.nbrActes);
    LabelLivreNbrChqResult->setText(t.nbrChq);
    LabelLivreNbrCBResult->setText(t.nbrCb);
    LabelLivreNbrTPResult->setText(t.nbrTp);
    LabelLivreNbrNRResult->setText(t.nbrNr);
    LabelLivreTotJourResult->setText(t.total);
    LabelLivreTotChqResult->setText(t.totChq);
    LabelLivreTotCBResult->setText(t.totCb);
    LabelLivreTotTPResult->setText(t.totTp);
    LabelLivreTotNRResult->setText(t.totNr);
    LabelLivreTotEspResult->setText(t.totEsp);
}

void TFicheLivre::ToolButtonLivreCalculerClick()
{
    // A line being typed counts as the doctor sees it.
    TableLivre->checkBrowseMode();
    showTotals(computeTotals());
    TableLivre->first();
}

void TFicheLivre::BitBtnLivreCalculerClick()
{
    ToolButtonLivreCalculerClick();
}

// --- marking ------------------------------------------------------------------------------

void TFicheLivre::markCurrent(const QString &mark)
{
    if (TableLivre->isEmpty() || TableLivre->isNull(QStringLiteral("DAT")))
        return;
    if (!TableLivre->isEditing())
        TableLivre->edit();
    if (mark.isEmpty())
        TableLivre->setNull(QStringLiteral("POINT"));
    else
        TableLivre->setText(QStringLiteral("POINT"), mark);
    TableLivre->post();
}

void TFicheLivre::ToolButtonLivrePointerActeClick()
{
    markCurrent(QStringLiteral("P"));
}

void TFicheLivre::ToolButtonLivreArchiverActeClick()
{
    markCurrent(QStringLiteral("A"));
}

void TFicheLivre::ToolButtonLivreEffacerActeClick()
{
    markCurrent(QString());
}

void TFicheLivre::archiveShown(bool onlyPointed)
{
    TableLivre->checkBrowseMode();
    const int count = TableLivre->recordCount();
    QProgressDialog progress(QStringLiteral("Archivage des actes…"), QString(), 0, count, this);
    progress.setObjectName(QStringLiteral("ProgressLivre"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(true);

    // The lines shown now are walked by their place: a line that leaves the view when its
    // mark changes lets the next one take its place, and the view's order (date, then entry)
    // does not depend on the mark, so every line shown at the start is reached once.
    int place = 0;
    for (int done = 0; done < count && place < TableLivre->recordCount(); ++done) {
        TableLivre->moveTo(place);
        const qint64 id = TableLivre->record().rowId();
        const bool change = !onlyPointed || TableLivre->text(QStringLiteral("POINT")) == QStringLiteral("P");
        // A line left as it is needs no write.
        if (change && TableLivre->text(QStringLiteral("POINT")) != QStringLiteral("A")) {
            TableLivre->edit();
            TableLivre->setText(QStringLiteral("POINT"), QStringLiteral("A"));
            TableLivre->post();
        }
        if (TableLivre->recordCount() > place && TableLivre->record().rowId() == id)
            ++place;
        progress.setValue(done + 1);
    }
    TableLivre->first();
}

void TFicheLivre::ToolButtonLivreArchiverSelecClick()
{
    if (!MessageBox::askYesNo(this, QStringLiteral(" Archiver l'ensemble des actes affichés ?")))
        return;
    archiveShown(false);
}

void TFicheLivre::ToolButtonLivreArchiverPointClick()
{
    if (!MessageBox::askYesNo(this, QStringLiteral(" Archiver l'ensemble des actes pointés ?")))
        return;
    archiveShown(true);
}

// --- printouts ----------------------------------------------------------------------------

void TFicheLivre::toNotepad(const QStringList &lines)
{
    m_requests.clearNotepad();
    m_requests.appendToNotepad(lines);
    m_requests.showNotepad();
}

void TFicheLivre::ToolButtonLivreImpSelecClick()
{
    TableLivre->checkBrowseMode();
    // Built as the view's rows are read: one query, one pass.
    Journal::SelectionPrintout printout(currency());
    forEachShownLine([&printout](const Journal::Line &line) { printout.add(line); });
    TableLivre->first();
    toNotepad(printout.take());
}

void TFicheLivre::ToolButtonLivreImpBanqClick()
{
    ComboBoxLivreReg->setCurrentText(QStringLiteral("CHQ"));
    BitBtnLivreAfficherClick();

    const Record &prat = m_data.practitioner()->record();
    auto field = [&prat](const char *name) { return prat.text(QString::fromLatin1(name)); };
    Journal::Practitioner particulars;
    particulars.nom = field("NOM");
    particulars.prenom = field("PRENOM");
    particulars.adresse = field("ADRESSE");
    particulars.cp = field("CP");
    particulars.ville = field("VILLE");
    particulars.banque = field("BANQUE");
    particulars.adresseBanq = field("ADRESSEBANQ");
    particulars.cpBanq = field("CPBANQ");
    particulars.villeBanq = field("VILLEBANQ");
    particulars.code = field("CODE");
    particulars.guichet = field("GUICHET");
    particulars.compte = field("COMPTE");
    particulars.cle = field("CLE");

    // The cheques and their totals from one read of the view's rows.
    Journal::DepositForm builder(particulars, m_data.clock().today(), currency());
    forEachShownLine([&builder](const Journal::Line &line) { builder.add(line); });
    showTotals(builder.totals());
    TableLivre->first();
    const Journal::Printout form = builder.finish();
    if (!form.ok())
        throw DataError(form.error);
    toNotepad(form.lines);
}

void TFicheLivre::ToolButtonLivreImpJourClick()
{
    const int month = DatePanel::monthNumber(ComboBoxLivreMois->currentText());
    const int year = SpinEditLivreAnnee->value();
    if (month == 0)
        return;
    // The day sections list every patient; the month totals must cover the same lines.
    for (QComboBox *box : {ComboBoxLivreReg, ComboBoxLivreActe, ComboBoxLivrePoint}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    EditLivreNom->clear();

    DBGridLivre->hide();
    AnimateLivre->show();
    // The grid comes back however the printout ends.
    const auto restore = qScopeGuard([this] {
        AnimateLivre->hide();
        DBGridLivre->show();
    });

    const QString yearText = SpinEditLivreAnnee->text();
    setRangeTexts(DatePanel::monthStartText(month, yearText), DatePanel::monthEndText(month, yearText));
    // The month's lines read once, in date order, and printed as they come; the window then
    // shows the month's first day, so the month is not installed as a view on the way.
    const QDate first(year, month, 1);
    JournalViews::Criteria wholeMonth;
    wholeMonth.from = first;
    wholeMonth.to = first.addMonths(1).addDays(-1);
    TableLivre->checkBrowseMode();
    Journal::MonthlyJournal builder(year, month, currency());
    TableLivre->forEachRecord(JournalViews::multipleSelection(wholeMonth),
                              asLines([&builder](const Journal::Line &line) { builder.add(line); }));
    const Journal::Printout printout = builder.finish();
    if (!printout.ok())
        throw DataError(printout.error);
    // The month's totals, summed while its lines were printed: the lines are read once.
    showTotals(printout.totals);

    // The window ends on the month's first day, as a single-day view.
    if (CalendarLivre->selectedDate() == first)
        CalendarLivrChange();
    else
        setCalendarDate(first);
    toNotepad(printout.lines);
}

// --- export -------------------------------------------------------------------------------

void TFicheLivre::MenuLivreExporterClick()
{
    TableLivre->checkBrowseMode();
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("livre-journal.csv"));
    const QString path = chooseExportFile(this, suggested);
    if (path.isEmpty())
        return;
    const QString problem = Journal::writeJournalCsv(path, Journal::journalCsv(shownLines()));
    if (!problem.isEmpty())
        MessageBox::error(this, QStringLiteral("Tavolix"), problem);
}
