// The prescription editor's layouts and printing, and what it reads of the other windows.
#include "documents/fiche_ord.h"

#include "data/datamodule.h"
#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/dates.h"
#include "widgets/messagebox.h"

#include <QLineEdit>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

const QString Untitled = QStringLiteral("Ordonnance");
// Print job names are cut to what the print spooler keeps.
constexpr int jobNameLength = 31;

} // namespace

// --- layouts ----------------------------------------------------------------------------------

void TFicheOrd::setLayoutButtons(const PrescriptionLayout::Buttons &buttons)
{
    m_layoutButtons = buttons;
    ToolButtonOrdoSingl->setEnabled(buttons.simpleEnabled);
    ToolButtonOrdoSingl->setChecked(buttons.simplePressed);
    ToolButtonOrdoDoub->setEnabled(buttons.doubleEnabled);
    ToolButtonOrdoDoub->setChecked(buttons.doublePressed);
}

void TFicheOrd::runLayout(const PrescriptionLayout::Result &result, const PrescriptionLayout::Consultation &consultation)
{
    if (!result.layout) {
        // Nothing changes, the buttons included (a click has toggled the one clicked).
        setLayoutButtons(m_layoutButtons);
        MessageBox::error(this, QStringLiteral("Tavolix"), result.error);
        return;
    }
    setLayoutButtons(result.layout->buttons());
    PrescriptionLayout::apply(*result.layout, *Editor->document());
    // Laid out for another consultation, the document starts a fresh undo history: no undo
    // may bring back a prescription of another patient. Laid out again for the same one, a
    // single undo gives back the retouches the layout replaced.
    const std::pair<qint64, qint64> laidOutFor{consultation.patientNumber, consultation.consultationId};
    if (laidOutFor != m_laidOutFor)
        Editor->document()->clearUndoRedoStacks();
    m_laidOutFor = laidOutFor;
    // A fresh prescription is a new document: saving it never overwrites the file shown before.
    setFileName(Untitled);
    Editor->setReadOnly(false);
    Editor->moveCursor(QTextCursor::Start);
    SelectionChange();
    RichEditChange();
}

void TFicheOrd::ToolButtonOrdoSinglClick()
{
    const PrescriptionLayout::Consultation consultation = currentConsultation();
    runLayout(PrescriptionLayout::simpleOrAld(currentSettings(), consultation), consultation);
}

void TFicheOrd::ToolButtonOrdoDoubClick()
{
    const PrescriptionLayout::Consultation consultation = currentConsultation();
    runLayout(PrescriptionLayout::doubleForm(currentSettings(), consultation), consultation);
}

// --- printing ---------------------------------------------------------------------------------

namespace {

// The document laid out again on pages of the printer's printable area (in the document's units
// of 1/96 inch), as it prints.
std::unique_ptr<QTextDocument> onPrinterPages(const QPrinter &printer, const QTextDocument &document)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDocumentMargin(0);
    copy->setPageSize(area.size() * (96.0 / 72.0));
    return copy;
}

} // namespace

void TFicheOrd::printDocument(QPrinter &printer, const QTextDocument &document, const QString &name)
{
    printer.setDocName(name.left(jobNameLength));
    // The whole document, whatever range the dialog offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    // Scaled by Qt onto the printer's pages.
    onPrinterPages(printer, document)->print(&printer);
}

void TFicheOrd::FilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    if (!choosePrinter(printer))
        return;
    // A form's rows past the foot of the sheet would print alone on a second one.
    const bool formLaidOut = !(m_layoutButtons == PrescriptionLayout::Buttons{});
    if (formLaidOut && onPrinterPages(printer, *Editor->document())->pageCount() > 1
        && !MessageBox::askOkCancel(this,
                                    QStringLiteral("L'ordonnance dépasse la page : vérifiez les positions d'impression.")))
        return;
    // Printed means changed: closing a named document afterwards asks whether to save it.
    Editor->document()->setModified(true);
    RichEditChange();
    printDocument(printer, *Editor->document(), DocumentName);
}

void TFicheOrd::FilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreviewOrd"));
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { printDocument(*target, *Editor->document(), DocumentName); });
    preview.exec();
}

void TFicheOrd::FileCalibrationPage()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    if (!choosePrinter(printer))
        return;
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    QTextDocument page;
    page.setDefaultFont(PrescriptionLayout::layoutFont());
    PrescriptionLayout::buildCalibrationPage(page, area.width());
    // One sheet: the rows past its foot could not be printed on a form either.
    const int rowsThatFit = int(area.height() / PrescriptionLayout::lineHeightPoints);
    if (rowsThatFit > 0 && rowsThatFit < page.blockCount()) {
        QTextCursor cursor(page.findBlockByNumber(rowsThatFit - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    printDocument(printer, page, QStringLiteral("Page d'étalonnage"));
}

// --- what the window reads of the others ------------------------------------------------------

PrescriptionLayout::Settings TFicheOrd::currentSettings() const
{
    const Cursor &printing = *m_data.printing();
    auto text = [&printing](const char *field) { return printing.text(QLatin1String(field)); };
    PrescriptionLayout::Settings s;
    s.sd = text("SD");
    s.sn = text("SN");
    s.sm = text("SM");
    s.sq = text("SQ");
    s.sg = text("SG");
    s.dd = text("DD");
    s.dm = text("DM");
    s.dq = text("DQ");
    s.dg = text("DG");
    s.de = text("DE");
    s.ad = text("AD");
    s.an = text("AN");
    s.am = text("AM");
    s.aq = text("AQ");
    s.ag = text("AG");
    s.ae = text("AE");
    return s;
}

PrescriptionLayout::Consultation TFicheOrd::currentConsultation() const
{
    return m_requests.shownConsultation();
}

QStringList TFicheOrd::practitionerParticulars() const
{
    const Practitioner p = m_requests.practitionerAsShown();
    return {
        QStringLiteral(" ") + p.cabinet,
        QStringLiteral(" Dr ") + p.surname + QLatin1Char(' ') + p.firstName,
        QStringLiteral(" ") + p.address + QStringLiteral("  ") + p.postalCode + QLatin1Char(' ') + p.town,
        QStringLiteral(" Tél : ") + p.phone1 + QStringLiteral("  -  ") + p.phone2,
    };
}

QString TFicheOrd::patientName() const
{
    const Cursor &patients = *m_data.patients();
    return patients.text(QStringLiteral("NOM")) + QLatin1Char(' ') + patients.text(QStringLiteral("PRENOM"));
}

QString TFicheOrd::todayText() const
{
    return Dates::toText(m_data.clock().today());
}
