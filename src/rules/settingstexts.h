#pragma once

#include <QString>

// Texts of the settings pages that depend on what was done.
namespace SettingsTexts {

// After adding the communes of a département to the town list.
QString communesAdded(const QString &departement, int count);

// The département typed is empty or unknown.
QString unknownDepartement(const QString &typed);

} // namespace SettingsTexts
