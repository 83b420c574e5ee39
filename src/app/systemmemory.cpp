/*
 * Works out total memory and the share in use from the /proc/meminfo text, and formats both as
 * labels. current reads the file and hands its text to fromMeminfo, which returns nothing if the
 * file won't open, or if either figure is missing or the total is zero; the text functions then
 * show "?".
 */
#include "systemmemory.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace SystemMemory {

std::optional<Figures> fromMeminfo(const QString &meminfo)
{
    auto field = [&](const char *name) -> qint64 {
        // Anchored at a line start in multiline mode, it matches lines such as "MemTotal:
        // 16000000 kB"; a missing line gives -1.
        const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)\\s*kB").arg(QLatin1String(name)),
                                    QRegularExpression::MultilineOption);
        const auto m = re.match(meminfo);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    const qint64 total = field("MemTotal");
    const qint64 available = field("MemAvailable");
    if (total <= 0 || available < 0)
        return std::nullopt;
    // Worked numbers: a total of 16000000 with 4000000 available gives 12000000 × 100 / 16000000 =
    // 75; integer division drops any fraction.
    return Figures{total, int((total - available) * 100 / total)};
}

std::optional<Figures> current()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromMeminfo(QString::fromLatin1(file.readAll()));
}

QString totalText(const std::optional<Figures> &f)
{
    return QStringLiteral("Mémoire = ") + (f ? QLocale::system().toString(f->totalKb) : QStringLiteral("?"))
           + QStringLiteral(" KB");
}

QString loadText(const std::optional<Figures> &f)
{
    return QStringLiteral("Utilisée = ") + (f ? QString::number(f->loadPercent) : QStringLiteral("?"))
           + QStringLiteral(" %");
}

} // namespace SystemMemory
