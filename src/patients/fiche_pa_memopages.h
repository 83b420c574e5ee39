#pragma once

#include <QList>
#include <QWidget>

class DataSource;
class DBMemo;
class PatientPageHost;
class QLabel;
namespace Captures {
struct PatientView;
}

// The two pages of the patient window that are only memos over the patient record: they follow
// the identity panel's modes and are read by the patient capture.

// Treatments and history: the habitual treatment (in two parts for an ALD patient), medical
// and surgical history, allergies and intolerances.
class TreatmentsPage : public QWidget
{
    Q_OBJECT
public:
    TreatmentsPage(DataSource *patients, QWidget *parent);
    QList<DBMemo *> memos() const;
    // The boxes of a patient with (or without) the long-term condition shown, the others hidden.
    void showAldLayout(bool ald);
    // The page's memos, in lines as they show, into the patient capture.
    void addTo(Captures::PatientView &view, const PatientPageHost &host) const;

private:
    QLabel *LabelChron = nullptr;
    QLabel *LabelChronALD = nullptr;
    QLabel *LabelChronHALD = nullptr;
    DBMemo *DBMemoChron = nullptr;
    DBMemo *DBMemoChronALD = nullptr;
    DBMemo *DBMemoChronHALD = nullptr;
    DBMemo *DBMemoATCDMed = nullptr;
    DBMemo *DBMemoATCDChir = nullptr;
    DBMemo *DBMemoAllergie = nullptr;
    DBMemo *DBMemoInto = nullptr;
};

// Vaccinations and other particulars.
class VaccinesPage : public QWidget
{
    Q_OBJECT
public:
    VaccinesPage(DataSource *patients, QWidget *parent);
    QList<DBMemo *> memos() const;
    void addTo(Captures::PatientView &view, const PatientPageHost &host) const;

private:
    DBMemo *DBMemoVaccin = nullptr;
    DBMemo *DBMemoDivers = nullptr;
};
