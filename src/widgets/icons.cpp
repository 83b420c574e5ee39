/*
 * Maps a button's object name to an icon file in the program's resources. A fixed table built on
 * first use gives one theme-style file name per button. pathFor turns that name into a resource
 * path, and forButton turns the path into an icon. Both fall back when the button's name is not in
 * the table.
 */
#include "icons.h"

#include <QHash>

namespace Icons {

namespace {

// A function-local static, built once and shared by every later call. Several names share a file:
// the three quit buttons all take "application-exit". Names must match exactly, case included.
const QHash<QString, QString> &iconFiles()
{
    static const QHash<QString, QString> files = {
        // The main window.
        {QStringLiteral("SpeedButtonQuit"), QStringLiteral("application-exit")},
        {QStringLiteral("SpeedButtonPa"), QStringLiteral("system-users")},
        {QStringLiteral("SpeedButtonOrdo"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("SpeedButtonLivre"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("SpeedButtonPrat"), QStringLiteral("preferences-desktop-personal")},
        {QStringLiteral("SpeedButtonList"), QStringLiteral("preferences-system")},
        {QStringLiteral("SpeedButtonOrdoMed"), QStringLiteral("applications-science")},
        {QStringLiteral("SpeedButtonImp"), QStringLiteral("printer")},
        {QStringLiteral("SpeedButtonSauv"), QStringLiteral("drive-removable-media")},
        // The patient window.
        {QStringLiteral("ToolButtonPaQuit"), QStringLiteral("application-exit")},
        {QStringLiteral("ToolButtonATCD"), QStringLiteral("x-office-address-book")},
        {QStringLiteral("ToolButtonConsult"), QStringLiteral("x-office-document")},
        {QStringLiteral("ToolButtonCourrier"), QStringLiteral("mail-read")},
        {QStringLiteral("ToolButtonLabo"), QStringLiteral("applications-science")},
        {QStringLiteral("ToolButtonVaccins"), QStringLiteral("security-high")},
        {QStringLiteral("ToolButtonOrdo"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("ToolButtonActe"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("ToolButtonLivre"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("ToolButtonCapturer"), QStringLiteral("camera-photo")},
        {QStringLiteral("ToolButtonVoir"), QStringLiteral("document-print-preview")},
        // The prescription editor.
        {QStringLiteral("CutButton"), QStringLiteral("edit-cut")},
        {QStringLiteral("CopyButton"), QStringLiteral("edit-copy")},
        {QStringLiteral("PasteButton"), QStringLiteral("edit-paste")},
        // The notepad.
        {QStringLiteral("ToolButtonQuitter"), QStringLiteral("application-exit")},
        {QStringLiteral("ToolButtonPrat"), QStringLiteral("preferences-desktop-personal")},
        {QStringLiteral("ToolButtonEffacer"), QStringLiteral("edit-clear")},
        {QStringLiteral("ToolButtonImprimer"), QStringLiteral("document-print")},
        {QStringLiteral("ToolButtonMail"), QStringLiteral("mail-send")},
    };
    return files;
}

} // namespace

QString pathFor(const QString &buttonName)
{
    // An unknown name gives an empty string from value(), which stands for "no icon" from here on.
    const QString file = iconFiles().value(buttonName);
    // Example: "CutButton" gives ":/resources/icons/edit-cut.png".
    return file.isEmpty() ? QString() : QStringLiteral(":/resources/icons/%1.png").arg(file);
}

QIcon forButton(const QString &buttonName, const QIcon &fallback)
{
    const QString path = pathFor(buttonName);
    // The fallback is chosen only for names missing from the table; the path of a known name is
    // used as it stands.
    return path.isEmpty() ? fallback : QIcon(path);
}

} // namespace Icons
