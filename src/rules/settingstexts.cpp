/*
 * Builds the French messages of the settings pages: the count of communes added picks the
 * nothing-added, singular or plural wording, and the typed département is trimmed before it is
 * quoted.
 */
#include "rules/settingstexts.h"

namespace SettingsTexts {

QString communesAdded(const QString &departement, int count)
{
    // Upper-casing lets a typed "2a " read as "2A" in the message.
    const QString dep = departement.trimmed().toUpper();
    // A zero or negative count takes the nothing-added wording, so 0 and -1 give the same text.
    if (count <= 0)
        return QStringLiteral("Toutes les communes du département %1 sont déjà dans la liste : aucune n'a été ajoutée.")
            .arg(dep);
    if (count == 1)
        return QStringLiteral("1 commune du département %1 a été ajoutée à la liste des communes.\n"
                              "Le bouton OK l'enregistre.")
            .arg(dep);
    return QStringLiteral("%1 communes du département %2 ont été ajoutées à la liste des communes.\n"
                          "Le bouton OK les enregistre.")
        .arg(count)
        .arg(dep);
}

QString unknownDepartement(const QString &typed)
{
    const QString dep = typed.trimmed();
    if (dep.isEmpty())
        return QStringLiteral("Tapez le numéro du département (par exemple 01, 2A ou 971).");
    return QStringLiteral("Le département \"%1\" n'existe pas.\n"
                          "Tapez son numéro : de 01 à 95, 2A ou 2B pour la Corse, 971 à 976 pour l'outre-mer.")
        .arg(dep);
}

} // namespace SettingsTexts
