#pragma once

#include <QFileIconProvider>

namespace BackupFolders {

// Icons and types of the folder and file lists, told from the names alone. Reading a file to
// guess its type can block for good (a special file under /proc, a stalled network share),
// and the page would freeze with it.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

} // namespace BackupFolders
