#pragma once

#include <QString>
#include <optional>

// The machine's memory as the status bar shows it.
namespace SystemMemory {

struct Figures
{
    qint64 totalKb = 0;
    int loadPercent = 0;
};

// From the text of /proc/meminfo.
std::optional<Figures> fromMeminfo(const QString &meminfo);
// This machine's figures, or nothing when the system does not tell.
std::optional<Figures> current();

QString totalText(const std::optional<Figures> &f); // "Mémoire = 16 314 528 KB"
QString loadText(const std::optional<Figures> &f);  // "Utilisée = 37 %"

} // namespace SystemMemory
