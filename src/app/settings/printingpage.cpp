// The printing page of the main window: where the prescription falls on the pre-printed forms.
#include "app/settings/printingpage.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "widgets/dbedit.h"
#include "widgets/guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A sketch of a pre-printed prescription form, with the printed zones framed in dotted red.
class FormPicture : public QWidget
{
public:
    // Picks the sketch: Simple and Ald draw a portrait sheet, Double a landscape sheet split into
    // two halves.
    enum class Kind { Simple, Double, Ald };

    // The fixed size keeps the sketch's proportions the same whatever room the tab has.
    FormPicture(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind) { setFixedSize(280, 300); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 6-pixel margin on each side: from 280 by 300 the drawing area is 268 by 288.
        const QRectF area = QRectF(rect()).adjusted(6, 6, -6, -6);
        // The double form is a landscape sheet, the other two are portrait.
        const QSizeF sheet = m_kind == Kind::Double ? QSizeF(area.width(), area.width() / 1.41)
                                                    : QSizeF(area.height() / 1.41, area.height());
        QRectF paper(QPointF(0, 0), sheet);
        // The sheet is centred in the area, which leaves equal blank bands along the side it does
        // not fill.
        paper.moveCenter(area.center());
        p.fillRect(paper, Qt::white);
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawRect(paper);

        // Every zone is given as fractions of the rectangle passed to part, whether that is the
        // sheet, one half of it, or one of the ALD boxes.
        switch (m_kind) {
        case Kind::Simple:
            header(p, part(paper, 0, 0, 1, 1));
            zone(p, part(paper, 0.55, 0.20, 0.37, 0.06), QStringLiteral("Date"));
            zone(p, part(paper, 0.10, 0.28, 0.82, 0.06), QStringLiteral("Nom + Prénom"));
            zone(p, part(paper, 0.10, 0.37, 0.82, 0.44), QStringLiteral("Médicaments"));
            zone(p, part(paper, 0.10, 0.84, 0.45, 0.06), QStringLiteral("QSP"));
            break;
        case Kind::Double:
            // The same header and three zones are drawn in each half, at 0 and 0.5 of the sheet's
            // width.
            for (double left : {0.0, 0.5}) {
                const QRectF half = part(paper, left, 0, 0.5, 1);
                header(p, half);
                zone(p, part(half, 0.10, 0.22, 0.82, 0.08), QStringLiteral("Date + Nom"));
                zone(p, part(half, 0.10, 0.34, 0.82, 0.44), QStringLiteral("Médicaments"));
                zone(p, part(half, 0.10, 0.82, 0.45, 0.08), QStringLiteral("QSP"));
            }
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            // Rectangles of zero size at x 0.5 serve only as points: the fold line runs from 3% to
            // 97% of the sheet's height.
            p.drawLine(part(paper, 0.5, 0.03, 0, 0).topLeft(), part(paper, 0.5, 0.97, 0, 0).topLeft());
            break;
        case Kind::Ald: {
            header(p, part(paper, 0, 0, 1, 1));
            zone(p, part(paper, 0.55, 0.18, 0.37, 0.05), QStringLiteral("Date"));
            zone(p, part(paper, 0.10, 0.24, 0.82, 0.05), QStringLiteral("Nom + Prénom"));
            // The ALD form splits the medications into two framed boxes, one above the other;
            // their zones are placed inside each box.
            const QRectF upper = part(paper, 0.05, 0.31, 0.90, 0.30);
            const QRectF lower = part(paper, 0.05, 0.62, 0.90, 0.27);
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(upper);
            p.drawRect(lower);
            note(p, upper, QStringLiteral("Affections de longue durée"));
            note(p, lower, QStringLiteral("Sans rapport avec l'ALD"));
            zone(p, part(upper, 0.05, 0.18, 0.90, 0.76), QStringLiteral("Médicaments"));
            zone(p, part(lower, 0.05, 0.20, 0.90, 0.74), QStringLiteral("Médicaments"));
            zone(p, part(paper, 0.10, 0.91, 0.45, 0.05), QStringLiteral("QSP"));
            break;
        }
        }
    }

private:
    // Maps fractions to a sub-rectangle. For r at (0, 0) sized 200 by 300, with x 0.10, y 0.37, w
    // 0.82 and h 0.44, it gives (20, 111) sized 164 by 132. A height of 0, as header and the fold
    // line use, gives a flat rectangle whose top edge is a line.
    static QRectF part(const QRectF &r, double x, double y, double w, double h)
    {
        return QRectF(r.left() + x * r.width(), r.top() + y * r.height(), w * r.width(), h * r.height());
    }

    // The practitioner's printed header, as grey lines.
    static void header(QPainter &p, const QRectF &sheet)
    {
        // Three lines at 45%, 35% and 40% of the width, starting at 6% of the height and spaced
        // 3.5% apart.
        p.setPen(QPen(QColor(170, 170, 170), 3));
        const double widths[] = {0.45, 0.35, 0.40};
        for (int i = 0; i < 3; ++i) {
            const QRectF line = part(sheet, 0.08, 0.06 + 0.035 * i, widths[i], 0);
            p.drawLine(line.topLeft(), line.topRight());
        }
    }

    static void note(QPainter &p, const QRectF &r, const QString &text)
    {
        // The smaller font stays set on the painter, so the drawing that follows uses it too.
        QFont font = p.font();
        font.setPointSizeF(7);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, text);
    }

    static void zone(QPainter &p, const QRectF &r, const QString &text)
    {
        // The pen is set again on each call because note and the fold line leave others, and no
        // brush means the frame stays unfilled.
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        QFont font = p.font();
        font.setPointSizeF(7);
        p.setFont(font);
        p.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    Kind m_kind;
};

// field is the letter that follows the form's prefix letter; caption and hint are UTF-8 text.
struct Position
{
    const char *field;
    const char *caption;
    const char *hint;
};

} // namespace

PrintingPage::PrintingPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque)
    : SettingsPage(parent, "PanelImp", 3, std::move(backToPlaque)), TableImp(dataModule.printing()),
      DataSourceImp(dataModule.printingSource())
{
    QVBoxLayout *page = MenuPages::column(this);
    PageControlMenuImp = new QTabWidget(this);
    PageControlMenuImp->setObjectName(QStringLiteral("PageControlMenuImp"));
    page->addWidget(PageControlMenuImp);

    const Position date{"D", "Hauteur [Date] :", "Hauteur de la date"};
    const Position name{"N", "Hauteur [Nom + Prénom] :", "Hauteur du nom et du prénom"};
    const Position meds{"M", "Hauteur [Médicaments] :", "Hauteur du premier médicament"};
    const Position qsp{"Q", "Hauteur [Q. S. P.] :", "Hauteur du libellé Q. S. P."};
    const Position margin{"G", "Marge de gauche :", "Largeur de la marge de gauche"};
    const Position gap{"E", "Ecart entre les deux zones :", "Ecart entre les deux zones d'impression"};
    // dateName takes the letter "D" like date; the double form has dateName in place of date, so
    // no form gets the same field twice.
    const Position dateName{"D", "Hauteur [Date + Nom]  :", "Hauteur de la date, du nom et du prénom"};

    // One tab per form: its sketch, its prefix letter, and the positions it offers.
    struct Form
    {
        const char *caption;
        const char *hint;
        FormPicture::Kind kind;
        char prefix;
        QList<Position> positions;
    };
    const Form forms[] = {
        {"Ordonnance simple", "Configuration de l'impression d'une ordonnance simple", FormPicture::Kind::Simple, 'S',
         {date, name, meds, qsp, margin}},
        {"Ordonnance double", "Configuration de l'impression d'une ordonnance double", FormPicture::Kind::Double, 'D',
         {dateName, meds, qsp, margin, gap}},
        {"Ordonnance ALD", "Configuration de l'impression d'une ordonnance ALD", FormPicture::Kind::Ald, 'A',
         {date, name, meds, qsp, margin, gap}},
    };
    for (const Form &form : forms) {
        auto *w = new QWidget(PageControlMenuImp);
        auto *row = new QHBoxLayout(w);
        row->addWidget(new FormPicture(form.kind, w));
        auto *fields = new QFormLayout;
        for (const Position &position : form.positions) {
            // The field is the form's prefix followed by the position's letter: Simple with date
            // gives "SD" and edit "DBEditSD", Double with gap gives "DE", ALD with margin gives
            // "AG".
            const QByteArray field = QByteArray(1, form.prefix) + position.field;
            const QByteArray editName = "DBEdit" + field;
            DBEdit *edit = MenuPages::addEdit(fields, QString::fromUtf8(position.caption), editName.constData(),
                                              DataSourceImp, field.constData(), QString::fromUtf8(position.hint));
            // Narrow, and limited to at most four digits by digitsOnly.
            edit->setFixedWidth(60);
            MenuPages::digitsOnly(edit);
        }
        row->addLayout(fields, 1);
        // addTab returns the tab's index, which the tooltip needs.
        const int index = PageControlMenuImp->addTab(w, QString::fromUtf8(form.caption));
        PageControlMenuImp->setTabToolTip(index, QString::fromUtf8(form.hint));
    }

    QPushButton *ok = MenuPages::okButton(this, "BitBtnMenuOKImp");
    // A single OK button sits under the tabs, right-aligned, and serves all three forms.
    page->addWidget(ok);
    page->setAlignment(ok, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnMenuOKImpClick(); }); });
}

void PrintingPage::showPage()
{
    // Each opening starts on the simple-form tab.
    PageControlMenuImp->setCurrentIndex(0);
}

void PrintingPage::askToSave()
{
    // All three forms' positions are in the one table, so a single question covers every tab.
    MenuPages::askToSave(this, TableImp, QStringLiteral(" Enregistrer les données 'Impression' ?"));
}

void PrintingPage::BitBtnMenuOKImpClick()
{
    // A failed post stops here: the page stays open with the record in edit.
    askToSave();
    backToPlaque();
}
