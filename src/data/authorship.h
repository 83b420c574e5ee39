#pragma once

#include <QString>

// How a practitioner is named in the rows he writes, and shown in short in the lists.
namespace Authorship {

// "Dr Jean MARTIN" from his first name and surname ("Dr MARTIN" without a first name); empty
// when neither is known.
QString practitionerName(const QString &firstName, const QString &surname);
// The initials of such a name, without its title: "Dr Jean-Pierre MARTIN" gives "JPM".
QString initials(const QString &name);

} // namespace Authorship
