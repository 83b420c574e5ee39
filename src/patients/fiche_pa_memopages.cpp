// The treatments and history page and the vaccinations page of the patient window.
#include "patients/fiche_pa_memopages.h"

#include "patients/fiche_pa_util.h"
#include "patients/patientpagehost.h"
#include "rules/captures.h"
#include "widgets/dbmemo.h"

#include <QGridLayout>
#include <QVBoxLayout>

using namespace FichePaUtil;

namespace {

// Builds a memo under parent, bound to field of source, and gives it the object name name. named
// hands the same memo back, so the result can be stored or laid out at once.
DBMemo *memo(QWidget *parent, DataSource *source, const char *name, const char *field)
{
    return named(new DBMemo(source, QString::fromLatin1(field), parent), name);
}

// The host breaks the memo's plain text into the lines the memo shows. A capture therefore keeps
// the display's line breaks, not only the stored ones.
QStringList linesOf(const PatientPageHost &host, const DBMemo *memo)
{
    return host.shownLines(memo, memo->toPlainText());
}

} // namespace

TreatmentsPage::TreatmentsPage(DataSource *patients, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelATCD"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *chronic = new QVBoxLayout;
    LabelChron = label(this, "LabelChron", "Traitement habituel");
    DBMemoChron = memo(this, patients, "DBMemoChron", "TTTHAB");
    LabelChronALD = label(this, "LabelChronALD", "Traitement habituel avec ALD");
    DBMemoChronALD = memo(this, patients, "DBMemoChronALD", "TTTHABALD");
    LabelChronHALD = label(this, "LabelChronHALD", "Traitement habituel hors ALD");
    // Bound to TTTHAB, the same field as DBMemoChron, so the single box and the hors-ALD box show
    // and edit one value.
    DBMemoChronHALD = memo(this, patients, "DBMemoChronHALD", "TTTHAB");
    // Memos get stretch 1 and captions 0, so the three memos share the column's height.
    // qobject_cast gives null for a label.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelChron, DBMemoChron, LabelChronALD, DBMemoChronALD,
                                                       LabelChronHALD, DBMemoChronHALD})
        chronic->addWidget(w, qobject_cast<DBMemo *>(w) ? 1 : 0);
    // Four rows high, one column wide, to match the two caption-memo pairs in each of the other
    // columns.
    grid->addLayout(chronic, 0, 0, 4, 1);
    DBMemoATCDMed = memo(this, patients, "DBMemoATCDMed", "ATCDMED");
    DBMemoATCDChir = memo(this, patients, "DBMemoATCDChir", "ATCDCHIR");
    DBMemoAllergie = memo(this, patients, "DBMemoAllergie", "ALLERGIES");
    DBMemoInto = memo(this, patients, "DBMemoInto", "COURRIER");
    grid->addWidget(label(this, "LabelATCDMed", "Antécédents médicaux"), 0, 1);
    grid->addWidget(DBMemoATCDMed, 1, 1);
    grid->addWidget(label(this, "LabelATCDChir", "Antécédents chirurgicaux"), 2, 1);
    grid->addWidget(DBMemoATCDChir, 3, 1);
    grid->addWidget(label(this, "LabelAllergie", "Allergies"), 0, 2);
    grid->addWidget(DBMemoAllergie, 1, 2);
    grid->addWidget(label(this, "LabelInto", "Intolérances"), 2, 2);
    grid->addWidget(DBMemoInto, 3, 2);
}

// All seven memos of the page, the three habitual-treatment boxes first, whether or not they are
// shown.
QList<DBMemo *> TreatmentsPage::memos() const
{
    return {DBMemoChron, DBMemoChronALD, DBMemoChronHALD, DBMemoATCDMed, DBMemoATCDChir, DBMemoAllergie, DBMemoInto};
}

void TreatmentsPage::showAldLayout(bool ald)
{
    // Exactly one layout shows: the single box when ald is false, or the ALD and hors-ALD pair
    // when it is true.
    LabelChron->setVisible(!ald);
    DBMemoChron->setVisible(!ald);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelChronALD, DBMemoChronALD, LabelChronHALD, DBMemoChronHALD})
        w->setVisible(ald);
}

void TreatmentsPage::addTo(Captures::PatientView &view, const PatientPageHost &host) const
{
    // All three habitual-treatment memos go into the view, whichever of them the ALD layout shows.
    view.chron = linesOf(host, DBMemoChron);
    view.chronAld = linesOf(host, DBMemoChronALD);
    view.chronHald = linesOf(host, DBMemoChronHALD);
    view.atcdMed = linesOf(host, DBMemoATCDMed);
    view.atcdChir = linesOf(host, DBMemoATCDChir);
    view.allergies = linesOf(host, DBMemoAllergie);
    view.intolerances = linesOf(host, DBMemoInto);
}

// The same two-row grid as the treatments page, caption on row 0 and memo on row 1, in two
// columns.
VaccinesPage::VaccinesPage(DataSource *patients, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelVaccins"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    DBMemoVaccin = memo(this, patients, "DBMemoVaccin", "VACCINS");
    DBMemoDivers = memo(this, patients, "DBMemoDivers", "RESULTATS");
    grid->addWidget(label(this, "LabelVaccin", "Vaccins"), 0, 0);
    grid->addWidget(DBMemoVaccin, 1, 0);
    grid->addWidget(label(this, "LabelDivers", "Divers"), 0, 1);
    grid->addWidget(DBMemoDivers, 1, 1);
}

QList<DBMemo *> VaccinesPage::memos() const
{
    return {DBMemoVaccin, DBMemoDivers};
}

// Vaccinations and particulars go into their own fields of the view, each broken into lines by the
// host as shown.
void VaccinesPage::addTo(Captures::PatientView &view, const PatientPageHost &host) const
{
    view.vaccins = linesOf(host, DBMemoVaccin);
    view.divers = linesOf(host, DBMemoDivers);
}
