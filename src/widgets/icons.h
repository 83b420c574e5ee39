#pragma once

#include <QIcon>
#include <QString>

// The program's own set of button icons (one theme, shipped in the resources with its
// licence), chosen by the button's object name, so that every window looks alike.
namespace Icons {

// The resource file of a button's icon; empty when the set has none for it.
QString pathFor(const QString &buttonName);
// The icon of a button, or the fallback when the set has none for it.
QIcon forButton(const QString &buttonName, const QIcon &fallback = QIcon());

} // namespace Icons
