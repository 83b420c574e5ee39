#pragma once

#include <QString>
#include <QStringList>

// The French communes and their postal codes (resources/communes/communes.tsv),
// used to fill the town list with every commune of a département.
namespace Communes {

// The département codes the data knows, in file order ("01" … "95", "2A", "2B", "971" …).
QStringList departements();

// True when the typed code (blanks around it and lower case allowed, "2a") is a known département.
bool isDepartement(const QString &departement);

// The town lines "CCCCC Name" of that département, sorted by name (French collation,
// case-insensitive); a town with several postal codes comes once, with the first of them.
// Empty for an unknown département.
QStringList townLines(const QString &departement);

// The memo text with every added line appended in the given order, unless the line or its
// town (the text after the postal code and its separator) is already there (compared after
// removing trailing blanks); the existing text is kept as is.
// *addedCount, when given, receives how many lines were appended.
QString mergeTownLines(const QString &existingMemoText, const QStringList &added, int *addedCount = nullptr);

} // namespace Communes
