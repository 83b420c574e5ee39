#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The rules of the patient window that compute a text from plain values.
namespace PatientRules {

// The two age digits: whole years counted from 30 December 1899 over the days elapsed
// since birth, modulo 100 ("99" for a birth date a few days ahead).
QString ageDigits(const QDate &birth, const QDate &today);
// Status text: "Age patient = 05 ans", "Age patient < 01 ans", "Age patient = ?? ans".
QString ageText(const QDate &birth, const QDate &today);

// Tab texts with their record counts.
QString consultationsTab(int count);
QString courriersTab(int count);
QString laboTab(int count);

// The question before deleting a patient and their records: "Supprimer le patient, ses 3
// consultations et son courrier ?"; only the kinds that have records, each in agreement; the
// plain question when there is none.
QString deletionQuestion(int consultations, int letters, int results);

// A profession is learned when not empty, starting below "a" in character order, and new.
bool isLearnedProfession(const QString &value, const QStringList &items);

// A history entry: surname, one space, first name.
QString historyEntry(const QString &nom, const QString &prenom);
struct HistoryName
{
    QString surname;
    QString firstName;
};
// Split at the first space; with none, at the last character.
HistoryName splitHistoryEntry(const QString &entry);

// Social-security number as stored: 13 characters, "-", 2-digit key. Corsican numbers
// carry "2A" or "2B" at places 6 and 7.
// The display text of the edit may hold these characters at places 6 and 7.
bool secuDepartmentAcceptable(QChar sixth, QChar seventh);
// The key the 13-character number calls for (2A counted as 19, 2B as 18); -1 when the
// number is not complete.
int secuExpectedKey(const QString &number13);
// A French warning when the key does not match the number; empty when it matches or when
// the number or the key is not filled in.
QString secuWarning(const QString &stored);

} // namespace PatientRules
