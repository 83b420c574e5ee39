// Writes a large, realistic data set into a new data folder, for the benchmark.
// Usage: generate <folder> [--scale 1.0]
//        generate --server "host=... port=... dbname=... user=..." [--scale 1.0]
//        generate --times <n> <folder made by generate>
// The --server form fills an empty base of a practice's server instead of a folder (the
// administrator's connection, his password in his password file).
// The second form makes a practice n times larger out of one already written: its patients
// (with their consultations, letters and results) and its journal lines are copied n - 1
// times by the engine itself, the copies' patients numbered after the originals.
// The data set is created by the program's own Database (schema and seed), then filled with
// raw prepared inserts inside a few big transactions. The same seed always gives the same data.
#include "data/clock.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/record.h"
#include "data/schema.h"
#include "data/serverconnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <cmath>
#include <vector>

namespace {

// Splits a UTF-8 text on single spaces and drops empty parts, so a doubled space or a space at a
// line join adds no empty word to the list.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Built once, on the first call, and shared by correspondents, patients and the doctor named in
// COURRIER; pick draws from it uniformly by position.
const QStringList &surnames()
{
    static const QStringList list = words(
        "MARTIN BERNARD THOMAS PETIT ROBERT RICHARD DURAND DUBOIS MOREAU LAURENT SIMON MICHEL LEFEBVRE LEROY "
        "ROUX DAVID BERTRAND MOREL FOURNIER GIRARD BONNET DUPONT LAMBERT FONTAINE ROUSSEAU VINCENT MULLER "
        "LEFEVRE FAURE ANDRE MERCIER BLANC GUERIN BOYER GARNIER CHEVALIER FRANCOIS LEGRAND GAUTHIER GARCIA "
        "PERRIN ROBIN CLEMENT MORIN NICOLAS HENRY ROUSSEL MATHIEU GAUTIER MASSON MARCHAND DUVAL DENIS "
        "DUMONT MARIE LEMAIRE NOEL MEYER DUFOUR MEUNIER BRUN BLANCHARD GIRAUD JOLY RIVIERE LUCAS BRUNET "
        "GAILLARD BARBIER ARNAUD MARTINEZ GERARD ROCHE RENARD SCHMITT ROY LEROUX COLIN VIDAL CARON PICARD "
        "ROGER FABRE AUBERT LEMOINE RENAUD DUMAS LACROIX OLIVIER PHILIPPE BOURGEOIS PIERRE BENOIT REY "
        "LECLERC PAYET ROLLAND LECLERCQ GUILLAUME LECOMTE LOPEZ JEAN DUPUY GUILLOT HUBERT BERGER CARPENTIER "
        "SANCHEZ DUPUIS MOULIN LOUIS DESCHAMPS HUET VASSEUR PEREZ BOUCHER FLEURY ROYER KLEIN JACQUET ADAM "
        "PARIS POIRIER MARTY AUBRY GUYOT CARRE CHARLES RENAULT CHARPENTIER MENARD MAILLARD BARON BERTIN "
        "BAILLY HERVE SCHNEIDER FERNANDEZ LEGALL COLLET LEGER BOUVIER JULIEN PREVOST MILLET PERROT DANIEL "
        "LEROUX COUSIN GERMAIN BRETON BESSON LANGLOIS REMY PELLETIER LEVEQUE PERRIER LEBLANC BARRE LEBRUN "
        "MARCHAL WEBER MALLET HAMON BOULANGER JACOB MONNIER MICHAUD RODRIGUEZ GUICHARD GILLET ETIENNE "
        "GRONDIN POULAIN TESSIER CHEVALLIER COLLIN CHAUVIN DACOSTA BOUCHET GAY LEMAITRE BENARD MARECHAL "
        "HUMBERT REYNAUD ANTOINE HOARAU PERRET BARTHELEMY CORDIER PICHON LEJEUNE GILBERT LAMY DELAUNAY "
        "PASQUIER CARLIER LAPORTE LEFORT LEMONNIER BOUTIN RIGAUD CAMUS LABBE MAURICE GUYON BLONDEL "
        "DELMAS ROBERTS POTTIER BAUDRY LEBON MOUNIER VALLEE LEFRANC SERRE MARIN CHAUVET GUILLON VIGNERON "
        "TEXIER JOUBERT PRUVOST COULON VERDIER THIBAULT BARBE BRUNEL FERRAND DEVAUX HUGUES MAILLOT "
        "LAGARDE RAYNAUD LEBRETON DELATTRE BAUDOUIN DUPRE TISSIER AUBIN CHARRIER COSTE GRENIER LECOQ "
        "LOISEAU MARCHETTI FOUCHER DROUET RAYMOND NAVARRO JOURDAN BESNARD GOMEZ BAZIN LEBLOND CHAMPION "
        "BERTHELOT DELORME POUGET MAHE GRAS BOURDON GUIBERT SALMON HOUDAYER PONS LACOMBE DUCHESNE BOUSQUET "
        "DAUMAS CHATELAIN VALENTIN PAGES MARCHANDISE ALLARD MOREL-DUVAL LEVY TANGUY RIBEIRO CHARLET "
        "DIDIER BAILLEUL VIDALENC ROUSSELOT CORNU DESBOIS COLAS BRIAND LEPAGE ROLLIN FLAMENT GODARD "
        "BERNIER CUVELIER DELAHAYE GRIMAUD HARDY LEDOUX PASCAL SAUVAGE TALBOT VAILLANT ZIMMERMANN");
    return list;
}

const QStringList &womenNames()
{
    static const QStringList list = words(
        "Marie Jeanne Françoise Monique Catherine Nathalie Isabelle Sylvie Anne Martine Nicole Christine "
        "Sophie Valérie Sandrine Stéphanie Céline Julie Aurélie Camille Chloé Emma Léa Manon Inès Jade "
        "Louise Alice Lina Rose Anna Mila Ambre Julia Zoé Lucie Sarah Laura Pauline Mathilde Marion "
        "Elodie Emilie Caroline Virginie Véronique Brigitte Chantal Josiane Denise Odette Simone Yvette "
        "Suzanne Madeleine Germaine Colette Paulette Hélène Danielle Patricia Florence Agnès Claire "
        "Juliette Margaux Clara Océane Anaïs Morgane Elise Gabrielle Héloïse");
    return list;
}

const QStringList &menNames()
{
    static const QStringList list = words(
        "Jean Pierre Michel André Philippe Louis Alain Jacques Bernard Marcel Daniel Roger Claude Robert "
        "Paul Henri Christian Patrick Nicolas Christophe Frédéric Stéphane Laurent Julien David Thomas "
        "Sébastien Olivier Eric Pascal Thierry Didier Vincent Antoine Maxime Alexandre Hugo Lucas Léo "
        "Gabriel Raphaël Arthur Louison Jules Adam Nathan Ethan Tom Noah Théo Baptiste Romain Quentin "
        "Mathieu Guillaume Benoît Yves Gérard René Georges Lucien Maurice Raymond Francis Serge Gilles "
        "Dominique Bruno Denis Emmanuel Xavier Arnaud Cédric Jérôme Fabrice Hervé");
    return list;
}

// A postal code kept as a plain number (Nice is 6000) beside its town's name; the code is padded
// to five digits where it is written as text.
struct Town
{
    int cp;
    const char *name;
};

const std::vector<Town> &towns()
{
    static const std::vector<Town> list = {
        {75011, "Paris"}, {69003, "Lyon"}, {13005, "Marseille"}, {31000, "Toulouse"}, {33000, "Bordeaux"},
        {44000, "Nantes"}, {59000, "Lille"}, {67000, "Strasbourg"}, {35000, "Rennes"}, {34000, "Montpellier"},
        {6000, "Nice"}, {21000, "Dijon"}, {37000, "Tours"}, {49000, "Angers"}, {63000, "Clermont-Ferrand"},
        {38000, "Grenoble"}, {76000, "Rouen"}, {51100, "Reims"}, {87000, "Limoges"}, {86000, "Poitiers"},
        {45000, "Orléans"}, {14000, "Caen"}, {29200, "Brest"}, {57000, "Metz"}, {54000, "Nancy"},
        {80000, "Amiens"}, {25000, "Besançon"}, {66000, "Perpignan"}, {64000, "Pau"}, {17000, "La Rochelle"},
        {72000, "Le Mans"}, {42000, "Saint-Étienne"}, {30000, "Nîmes"}, {84000, "Avignon"}, {10000, "Troyes"},
        {18000, "Bourges"}, {41000, "Blois"}, {56000, "Vannes"}, {22000, "Saint-Brieuc"}, {24000, "Périgueux"}};
    return list;
}

// Street kinds and street names are drawn separately and joined behind a house number, e.g. "12
// avenue Victor Hugo".
const QStringList streets = words("rue avenue boulevard impasse allée chemin place route");
const QStringList streetNames = {
    QStringLiteral("de la République"), QStringLiteral("Victor Hugo"), QStringLiteral("Jean Jaurès"),
    QStringLiteral("de la Gare"), QStringLiteral("des Écoles"), QStringLiteral("du Général de Gaulle"),
    QStringLiteral("Pasteur"), QStringLiteral("des Lilas"), QStringLiteral("de l'Église"),
    QStringLiteral("du Moulin"), QStringLiteral("des Tilleuls"), QStringLiteral("Gambetta"),
    QStringLiteral("de la Paix"), QStringLiteral("Carnot"), QStringLiteral("des Acacias"), QStringLiteral("du Stade")};

const QStringList motives = {
    QStringLiteral("Rhinopharyngite"), QStringLiteral("Renouvellement"), QStringLiteral("Lombalgie"),
    QStringLiteral("Angine"), QStringLiteral("Fièvre"), QStringLiteral("Toux"), QStringLiteral("Certificat sport"),
    QStringLiteral("HTA"), QStringLiteral("Diabète"), QStringLiteral("Vaccination"), QStringLiteral("Gastro-entérite"),
    QStringLiteral("Céphalées"), QStringLiteral("Bilan annuel"), QStringLiteral("Douleur abdominale"),
    QStringLiteral("Entorse cheville"), QStringLiteral("Otite"), QStringLiteral("Eczéma"), QStringLiteral("Anxiété")};

const QStringList examLines = {
    QStringLiteral("Examen clinique normal."), QStringLiteral("TA : 13/8 mmHg. FC : 72/min."),
    QStringLiteral("Auscultation cardio-pulmonaire normale."), QStringLiteral("Tympans normaux."),
    QStringLiteral("Gorge érythémateuse, pas de fausses membranes."), QStringLiteral("Abdomen souple, indolore."),
    QStringLiteral("Lasègue négatif, pas de déficit neurologique."), QStringLiteral("Température 38,5 °C."),
    QStringLiteral("Poids 72 kg, taille 1,70 m."), QStringLiteral("Pas de signe de gravité."),
    QStringLiteral("Glycémie capillaire 1,12 g/l."), QStringLiteral("Examen cutané : plaques érythémato-squameuses.")};

const QStringList treatments = {
    QStringLiteral("PARACETAMOL 1 g : 1 cp 3 fois par jour si douleur"), QStringLiteral("AMOXICILLINE 1 g : 1 cp matin et soir pendant 6 jours"),
    QStringLiteral("IBUPROFENE 400 mg : 1 cp 3 fois par jour pendant 5 jours"), QStringLiteral("RAMIPRIL 5 mg : 1 cp le matin"),
    QStringLiteral("METFORMINE 850 mg : 1 cp matin et soir"), QStringLiteral("SERUM PHYSIOLOGIQUE : lavage de nez 4 fois par jour"),
    QStringLiteral("OMEPRAZOLE 20 mg : 1 gélule le matin"), QStringLiteral("ATORVASTATINE 10 mg : 1 cp le soir"),
    QStringLiteral("KINESITHERAPIE : 10 séances"), QStringLiteral("DESLORATADINE 5 mg : 1 cp par jour")};

const QStringList histories = {
    QStringLiteral("HTA depuis 2010"), QStringLiteral("Diabète de type 2"), QStringLiteral("Asthme dans l'enfance"),
    QStringLiteral("Hypercholestérolémie"), QStringLiteral("Dépression en 2015"), QStringLiteral("Fibrillation auriculaire"),
    QStringLiteral("Appendicectomie en 1980"), QStringLiteral("Cholécystectomie"), QStringLiteral("Prothèse de hanche droite"),
    QStringLiteral("Fracture du poignet gauche"), QStringLiteral("Pénicilline : urticaire"), QStringLiteral("DTP 2019, grippe 2024")};

const QStringList specialities = {
    QStringLiteral("Cardiologie"), QStringLiteral("Dermatologie"), QStringLiteral("Radiologie"), QStringLiteral("Biologie"),
    QStringLiteral("Pneumologie"), QStringLiteral("Gastro-entérologie"), QStringLiteral("Rhumatologie"),
    QStringLiteral("Ophtalmologie"), QStringLiteral("Urgences"), QStringLiteral("Chirurgie viscérale")};

const QStringList letterTypes = {
    QStringLiteral("Compte rendu opératoire"), QStringLiteral("Compte rendu d'hospitalisation"),
    QStringLiteral("Courrier de spécialiste"), QStringLiteral("Certificat"), QStringLiteral("Divers")};
const QStringList examTypes = {
    QStringLiteral("Biologie"), QStringLiteral("Radiographie"), QStringLiteral("Echographie"), QStringLiteral("Scanner"),
    QStringLiteral("IRM"), QStringLiteral("Electrocardiogramme"), QStringLiteral("Anatomopathologie")};

const QStringList resultLines = {
    QStringLiteral("NFS normale."), QStringLiteral("Créatinine 82 µmol/l, DFG > 90."), QStringLiteral("HbA1c 6,8 %."),
    QStringLiteral("LDL 1,32 g/l."), QStringLiteral("TSH 2,1 mUI/l."), QStringLiteral("Pas d'anomalie décelée."),
    QStringLiteral("Conclusion : examen dans les limites de la normale."), QStringLiteral("A contrôler dans 6 mois.")};

// The acts of the seeded list and their tariffs, in ten-thousandths.
struct Act
{
    // Tariff in ten-thousandths of the currency unit: 300000 is 30.0000, and journal adds these
    // integers for a line of several acts.
    const char *code;
    qint64 tariff;
};
// The first act is the one journal draws 70 % of the time; the others share the rest.
const Act acts[] = {{"G", 300000}, {"VG", 300000}, {"MD", 100000}, {"GL1", 600000}, {"APC", 600000}};
// Five payment codes, drawn by journal with between(0, 4); that bound must follow the array's
// size.
const char *payments[] = {"ESP", "CHQ", "CB", "TP", "NR"};

// Fills the tables through prepared inserts, remembering the names it has written so that later
// tables can point at them. Correspondents and patients must be generated before consultations,
// documents and journal, which draw authors from m_correspondents and patients from
// m_patientNames.
class Generator
{
public:
    explicit Generator(Database &db) : m_db(db) {}

    // Uniform draw of one element; the list must not be empty, since bounded needs a positive
    // bound.
    QString pick(const QStringList &list) { return list[int(m_rng.bounded(int(list.size())))]; }
    // Inclusive at both ends: between(1, 5) is 1 + bounded(5), that is 1 to 5.
    int between(int low, int high) { return low + int(m_rng.bounded(high - low + 1)); }
    // bounded(100) gives 0 to 99, so chance(30) is true for 30 of the 100 values.
    bool chance(int percent) { return int(m_rng.bounded(100)) < percent; }
    // A memo of distinct lines; an empty one is stored as null, as the program stores it.
    QVariant lines(const QStringList &list, int low, int high)
    {
        // The count of lines is drawn first, then each line is drawn again while it repeats one
        // already taken.
        QStringList out;
        for (int i = between(low, high); i > 0; --i) {
            QString line = pick(list);
            // The size test ends the re-drawing once every line of the list is taken, so asking
            // for more lines than the list holds gives repeats instead of an endless loop.
            while (out.contains(line) && out.size() < list.size())
                line = pick(list);
            out << line;
        }
        // Lines are joined with a newline; a draw of zero lines gives a null variant.
        return out.isEmpty() ? QVariant() : QVariant(out.join(u'\n'));
    }
    // Each digit is drawn on its own, so the result may start with 0; count 0 gives an empty
    // string.
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }
    // Ten digits in pairs: "06" for a mobile, otherwise "0" and a region digit from 1 to 5, then
    // four spaced pairs, e.g. "03 41 07 88 12".
    QString phone(bool mobile)
    {
        QString s = mobile ? QStringLiteral("06") : QStringLiteral("0%1").arg(between(1, 5));
        for (int i = 0; i < 4; ++i)
            s += u' ' + digits(2);
        return s;
    }
    // A date in [from, from + days), as stored: ISO text.
    static QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

    // Each writes `count` rows into its table with one prepared statement, binding values in the
    // order of the INSERT's columns.
    void correspondents(int count);
    void patients(int count);
    void consultations(int count);
    void documents(const QString &table, const QString &suffix, const QStringList &types, int count);
    void journal(int count);

private:
    // A patient for one more record: a fifth of the patients come far more often.
    int somePatient()
    {
        // Three draws in ten go to the regulars, the first patient of each group of five (numbers
        // 1, 6, 11 and so on); with 100,000 patients, regular runs 0 to 19,999 and the number up
        // to 99,996.
        if (chance(30)) {
            // The max keeps the range valid with fewer than five patients: between(0, 0) then
            // gives patient 1.
            const int regular = between(0, std::max(0, int(m_patientNames.size()) / 5 - 1));
            return regular * 5 + 1;
        }
        // Otherwise any patient, numbered from 1, so that number - 1 indexes m_patientNames as
        // journal does.
        return between(1, int(m_patientNames.size()));
    }
    // The i-th of n dates over the practice's 25 years (rows are entered in date order). The
    // practice grew: few rows in its first years, its last year holding about 9.4 % of them
    // (1 - (24/25)^2.43), the 25,000 journal lines of a full year today out of 265,000.
    QDate spread(qint64 i, qint64 n) const
    {
        // share = (i / n)^(1 / 2.43), which rises with i; for i = n / 2 it is 0.5^0.41, about
        // 0.75, about 6,865 of the 9,130 days, in autumn 2019. The max avoids a division by zero
        // when n is 0.
        const double share = std::pow(double(i) / double(std::max<qint64>(1, n)), 1.0 / 2.43);
        // Since i < n, share stays below 1 and every date falls before m_end; i = 0 gives m_start
        // itself.
        return m_start.addDays(qint64(share * double(m_start.daysTo(m_end))));
    }

    Database &m_db;
    // A fixed seed: the same calls in the same order give the same rows, and any draw added or
    // moved changes every value drawn after it.
    QRandomGenerator m_rng{20251231};
    // The span that spread maps row indexes onto.
    QDate m_start{2001, 1, 1}, m_end{2025, 12, 31};
    QStringList m_patientNames;   // "NOM Prénom" by patient number - 1
    // Correspondent names in the order written, drawn as document authors.
    QStringList m_correspondents;
};

void Generator::correspondents(int count)
{
    // Eleven columns and eleven placeholders; the addBindValue calls below fill them by position,
    // so their order must match this list.
    QSqlQuery q = m_db.prepare(QStringLiteral(
        "INSERT INTO CorrespBase (NOM, SPECIALITE, ADRESSE, CP, VILLE, TEL1, TEL2, TEL3, TEL4, EMAIL, CLENOM) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const Town &town = towns()[size_t(between(0, int(towns().size()) - 1))];
        // Every tenth correspondent is a hospital: i = 0, 10, 20 give "CH <town> 1", "CH <town>
        // 2", "CH <town> 3"; the others are "Dr" and a surname.
        const bool place = i % 10 == 0;
        const QString name = place ? QStringLiteral("CH %1 %2").arg(QString::fromUtf8(town.name)).arg(i / 10 + 1)
                                   : QStringLiteral("Dr %1").arg(pick(surnames()));
        m_correspondents << name;
        q.addBindValue(name);
        q.addBindValue(pick(specialities));
        q.addBindValue(QStringLiteral("%1 %2 %3").arg(between(1, 120)).arg(pick(streets), pick(streetNames)));
        // The postal code as five-digit text: 6000 becomes "06000".
        q.addBindValue(QStringLiteral("%1").arg(town.cp, 5, 10, QChar(u'0')));
        q.addBindValue(QString::fromUtf8(town.name));
        q.addBindValue(phone(false));
        // A null variant leaves TEL2 empty in about half the rows; TEL4, a mobile, is filled in
        // about 60 %.
        q.addBindValue(chance(50) ? phone(false) : QVariant());
        q.addBindValue(phone(false));
        q.addBindValue(chance(60) ? phone(true) : QVariant());
        // Numbered by i + 1, so each correspondent's address differs.
        q.addBindValue(QStringLiteral("secretariat%1@exemple.fr").arg(i + 1));
        // The sort key is made from the name alone.
        q.addBindValue(Fields::sortKey({name}));
        Database::exec(q);
    }
}

void Generator::patients(int count)
{
    static const QStringList states = {QStringLiteral("Célibataire"), QStringLiteral("Marié(e)"), QStringLiteral("Divorcé(e)"),
                                       QStringLiteral("Veuf(ve)"), QStringLiteral("Union libre"), QStringLiteral("Enfant")};
    static const QStringList jobs = words("Agriculteur Artisan Cadre Commerçant Employé(e) Enseignant(e) Etudiant(e) "
                                          "Infirmier(e) Ouvrier(e) Retraité(e)");
    // Twenty-seven columns and placeholders, filled in order by the binds in the loop.
    QSqlQuery q = m_db.prepare(QStringLiteral(
        "INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, SEXE, ADRESSE, CP, VILLE, TEL1, TEL2, ASSNOM, ASSPRENOM, "
        "SECU, ETATCIV, PROF, ALD, AML, QSP, ATCDMED, ATCDCHIR, TTTHAB, TTTHABALD, ALLERGIES, VACCINS, COURRIER, "
        "RESULTATS, CLENOM) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate firstBirth(1925, 1, 1);
    // The birth range in days; bounded gives 0 to birthDays - 1, so births run from 1925-01-01 to
    // 2025-12-30.
    const qint64 birthDays = firstBirth.daysTo(QDate(2025, 12, 31));
    for (int i = 0; i < count; ++i) {
        const bool woman = chance(52);
        const QString name = pick(surnames());
        const QString first = pick(woman ? womenNames() : menNames());
        // Recorded in insertion order, so entry i belongs to patient number i + 1.
        m_patientNames << name + u' ' + first;
        const QDate birth = firstBirth.addDays(qint64(m_rng.bounded(quint64(birthDays))));
        const Town &town = towns()[size_t(between(0, int(towns().size()) - 1))];
        // 13 digits (sex, year, month, département, commune, order) and the key 97 - n mod 97.
        const QString nir = QStringLiteral("%1%2%3%4")
                                .arg(woman ? 2 : 1)
                                .arg(birth.year() % 100, 2, 10, QChar(u'0'))
                                .arg(birth.month(), 2, 10, QChar(u'0'))
                                .arg(QStringLiteral("%1").arg(town.cp, 5, 10, QChar(u'0')).left(2) + digits(6));
        // The 13-digit number fits in a 64-bit integer; a remainder of 5 gives the key 92, and a
        // remainder of 0 gives 97.
        const int key = int(97 - nir.toLongLong() % 97);
        const bool ald = chance(15);
        // Creation dates follow the insertion index, so patients are created in the order of their
        // numbers.
        q.addBindValue(iso(spread(i, count)));
        q.addBindValue(name);
        q.addBindValue(first);
        q.addBindValue(iso(birth));
        q.addBindValue(woman ? QStringLiteral("F") : QStringLiteral("H"));
        q.addBindValue(QStringLiteral("%1 %2 %3").arg(between(1, 250)).arg(pick(streets), pick(streetNames)));
        // Here the postal code is bound as a number, unlike the padded text written for
        // correspondents.
        q.addBindValue(double(town.cp));
        q.addBindValue(QString::fromUtf8(town.name));
        q.addBindValue(phone(false));
        q.addBindValue(chance(70) ? phone(true) : QVariant());
        // The insured person is the patient himself.
        q.addBindValue(name);
        q.addBindValue(first);
        q.addBindValue(QStringLiteral("%1-%2").arg(nir).arg(key, 2, 10, QChar(u'0')));
        // Anyone born after 2008 gets the last state; the others get one of the first five, drawn
        // uniformly.
        q.addBindValue(birth.year() > 2008 ? states.last() : pick(states.mid(0, 5)));
        q.addBindValue(pick(jobs));
        // The ALD flag as 0 or 1; only such patients get the ALD usual treatment bound further
        // down.
        q.addBindValue(ald ? 1 : 0);
        q.addBindValue(chance(8) ? 1 : 0);
        q.addBindValue(chance(40) ? QStringLiteral("3 mois") : QVariant());
        q.addBindValue(lines(histories, 0, 4));
        q.addBindValue(lines(histories, 0, 2));
        q.addBindValue(lines(treatments, 0, 3));
        // One to three lines for ALD patients, null for the others.
        q.addBindValue(ald ? lines(treatments, 1, 3) : QVariant());
        q.addBindValue(chance(10) ? QStringLiteral("Pénicilline") : QVariant());
        q.addBindValue(QStringLiteral("DTP %1").arg(between(2000, 2025)));
        q.addBindValue(chance(5) ? QStringLiteral("Codéine : nausées") : QVariant());
        q.addBindValue(chance(20) ? QStringLiteral("Suivi par le Dr %1").arg(pick(surnames())) : QVariant());
        // The sort key is made from surname and first name together.
        q.addBindValue(Fields::sortKey({name, first}));
        Database::exec(q);
    }
}

void Generator::consultations(int count)
{
    QSqlQuery q = m_db.prepare(QStringLiteral(
        "INSERT INTO ConBase (NUMPATIENT, DATECON, MOTIFCON, EXAMCON, TTTCON, TTTCONALD, QSPCON) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        // The patient is drawn per row, while the date follows the row's index, so consultations
        // are in date order whatever patient they go to.
        q.addBindValue(somePatient());
        q.addBindValue(iso(spread(i, count)));
        q.addBindValue(pick(motives));
        // Two to five exam lines and one to four treatment lines, so these two memos are never
        // null.
        q.addBindValue(lines(examLines, 2, 5));
        q.addBindValue(lines(treatments, 1, 4));
        q.addBindValue(chance(15) ? lines(treatments, 1, 2) : QVariant());
        q.addBindValue(chance(50) ? QStringLiteral("1 mois") : QVariant());
        Database::exec(q);
    }
}

void Generator::documents(const QString &table, const QString &suffix, const QStringList &types, int count)
{
    // The suffix ends each column name: for CourBase with "COUR" the columns are DATECOUR,
    // TYPECOUR, AUTEURCOUR, TEXTCOUR and MARQCOUR.
    QSqlQuery q = m_db.prepare(QStringLiteral("INSERT INTO %1 (NUMPATIENT, DATE%2, TYPE%2, AUTEUR%2, TEXT%2, MARQ%2) "
                                              "VALUES (?, ?, ?, ?, ?, ?)").arg(table, suffix));
    for (int i = 0; i < count; ++i) {
        q.addBindValue(somePatient());
        q.addBindValue(iso(spread(i, count)));
        q.addBindValue(pick(types));
        // The author is a correspondent's name, so correspondents must already be written, and the
        // list must not be empty.
        q.addBindValue(pick(m_correspondents));
        // Letters and results alike take two to six lines of results.
        q.addBindValue(lines(resultLines, 2, 6));
        q.addBindValue(chance(10) ? 1 : 0);
        Database::exec(q);
    }
}

void Generator::journal(int count)
{
    QSqlQuery q = m_db.prepare(QStringLiteral(
        "INSERT INTO LivreBase (DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // With 265,000 lines, the last 5,300 get no POINT value.
    const int lastLines = count / 50; // the recent lines are neither pointed nor archived
    for (int i = 0; i < count; ++i) {
        // 85 % of lines hold one act and the rest two, each drawn apart, so a line such as "G+VG"
        // costs 300000 + 300000 = 600000.
        const int n = chance(85) ? 1 : 2;
        QStringList codes;
        qint64 tariff = 0;
        for (int k = 0; k < n; ++k) {
            const Act &act = acts[chance(70) ? 0 : between(1, int(std::size(acts)) - 1)];
            codes << QString::fromLatin1(act.code);
            tariff += act.tariff;
        }
        q.addBindValue(iso(spread(i, count)));
        // The journal holds the patient's "NOM Prénom" text, not his number.
        q.addBindValue(m_patientNames[somePatient() - 1]);
        q.addBindValue(n);
        q.addBindValue(codes.join(u'+'));
        q.addBindValue(tariff);
        q.addBindValue(QString::fromLatin1(payments[between(0, 4)]));
        // POINT is null for the recent lines and for one in ten of the others; otherwise "A" 85 %
        // of the time and "P" the rest. For the recent lines chance is not called, so they draw
        // fewer values.
        q.addBindValue(i >= count - lastLines || chance(10) ? QVariant() : QVariant(QString::fromLatin1(chance(85) ? "A" : "P")));
        Database::exec(q);
    }
}

// First column of the first row as an integer; no row gives 0, and so does a NULL, as MAX gives on
// an empty table.
qint64 scalar(Database &db, const QString &sql)
{
    QSqlQuery q = db.prepare(sql);
    Database::exec(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The columns of a table that a copy writes: every field but the record number.
QStringList copiedColumns(const QString &table)
{
    // The field list comes from the program's schema, so copies follow any column added there.
    const TableDef &def = Schema::table(table);
    QStringList columns;
    for (const FieldDef &f : def.fields)
        if (f.name != def.rowKey)
            columns << f.name;
    return columns;
}

// The patients, their records and the journal lines copied (times - 1) times.
void multiply(Database &db, int times, QTextStream &out)
{
    // The count is taken once, before any copy; with 100,000 patients and times 3, copy 1 numbers
    // its patients 100,001 to 200,000 and copy 2 200,001 to 300,000.
    const qint64 patients = scalar(db, QStringLiteral("SELECT MAX(NUMPATIENT) FROM PaBase"));
    const QStringList paColumns = copiedColumns(QStringLiteral("PaBase"));
    for (int k = 1; k < times; ++k) {
        db.transaction([&] {
            // NUMPATIENT is written apart from paColumns, which must therefore not hold it; the
            // WHERE keeps copying the originals only, not rows added by earlier copies.
            db.exec(QStringLiteral("INSERT INTO PaBase (NUMPATIENT, %1) SELECT NUMPATIENT + %2, %1 FROM PaBase "
                                   "WHERE NUMPATIENT <= %3")
                        .arg(paColumns.join(u", "))
                        .arg(qint64(k) * patients)
                        .arg(patients));
        });
        out << "patients, copy " << k << Qt::endl;
    }
    for (const char *name : {"ConBase", "CourBase", "LaboBase"}) {
        const QString table = QString::fromLatin1(name);
        // The last ID before copying bounds each pass to the original rows; the copies leave out
        // the record number and point at the copied patient by the same offset k × patients.
        const qint64 last = scalar(db, QStringLiteral("SELECT MAX(ID) FROM %1").arg(table));
        QStringList others = copiedColumns(table);
        // NUMPATIENT is taken out of the plain columns because it is written shifted in front of
        // them.
        others.removeAll(QStringLiteral("NUMPATIENT"));
        for (int k = 1; k < times; ++k) {
            db.transaction([&] {
                db.exec(QStringLiteral("INSERT INTO %1 (NUMPATIENT, %2) SELECT NUMPATIENT + %3, %2 FROM %1 WHERE ID <= %4")
                            .arg(table, others.join(u", "))
                            .arg(qint64(k) * patients)
                            .arg(last));
            });
        }
        out << table << " copied" << Qt::endl;
    }
    // Journal lines are copied unchanged, patient names included; only the record number is left
    // out, and the WHERE keeps to the original lines.
    const qint64 lines = scalar(db, QStringLiteral("SELECT MAX(ID) FROM LivreBase"));
    const QString journalColumns = copiedColumns(QStringLiteral("LivreBase")).join(u", ");
    for (int k = 1; k < times; ++k)
        db.transaction([&] {
            db.exec(QStringLiteral("INSERT INTO LivreBase (%1) SELECT %1 FROM LivreBase WHERE ID <= %2")
                        .arg(journalColumns)
                        .arg(lines));
        });
    out << "LivreBase copied" << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    double scale = 1.0;
    // Options are taken out of the arguments as they are read; a --scale with no value after it
    // stays in, and the count test below then rejects the call, e.g. "generate out --scale".
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0 && at + 1 < args.size()) {
        scale = args[at + 1].toDouble();
        args.remove(at, 2);
    }
    QString serverText;
    if (const qsizetype at = args.indexOf(QStringLiteral("--server")); at >= 0 && at + 1 < args.size()) {
        serverText = args[at + 1];
        args.remove(at, 2);
    }
    int times = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--times")); at >= 0 && at + 1 < args.size()) {
        // A value that is not a number gives 0, read as no --times at all.
        times = args[at + 1].toInt();
        args.remove(at, 2);
    }
    const bool toServer = !serverText.isEmpty();
    // Exactly one folder, or none with --server; a scale of 0 or less (also given by an unreadable
    // number) is refused, and so are --times 1 and --times with a server.
    if (args.size() != (toServer ? 0 : 1) || scale <= 0 || times < 0 || times == 1 || (toServer && times > 0)) {
        err << "usage: generate <new data folder> [--scale 1.0]\n"
               "       generate --server \"host=... port=... dbname=... user=...\" [--scale 1.0]\n"
               "       generate --times <n> <folder made by generate>\n";
        return 2;
    }
    ServerConnection server;
    if (toServer) {
        QString problem;
        // A non-empty problem text means the connection text could not be read.
        server = ServerConnection::fromText(serverText, &problem);
        if (!problem.isEmpty()) {
            err << problem << "\n";
            return 2;
        }
    }
    const QString folder = args.value(0);
    // The multiplying form opens the existing set and adds to it, instead of creating one.
    if (times > 1) {
        QElapsedTimer timer;
        timer.start();
        // A fixed clock at the end of the generated date span.
        FixedClock clock{QDateTime(QDate(2025, 12, 31), QTime(18, 0))};
        try {
            Database db(clock);
            db.open(folder);
            multiply(db, times, out);
            const QString path = db.filePath();
            db.close();
            out << "written " << path << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s, "
                << QString::number(QFileInfo(path).size() / 1048576.0, 'f', 1) << " MB\n";
        } catch (const DataError &e) {
            err << e.message() << "\n";
            return 1;
        }
        return 0;
    }
    // A folder that already holds a data file is refused, so a new set is never added onto an old
    // one; on a server the patient count below is checked instead.
    if (!toServer && QFileInfo::exists(QDir(folder).filePath(Database::fileName()))) {
        err << "the folder already holds a data set: " << folder << "\n";
        return 1;
    }
    // At least one row per table: scale 0.001 turns 300 correspondents into 1, which keeps pick
    // and somePatient on non-empty lists.
    auto scaled = [scale](int n) { return std::max(1, int(n * scale)); };

    QElapsedTimer timer;
    timer.start();
    FixedClock clock{QDateTime(QDate(2025, 12, 31), QTime(18, 0))};
    try {
        Database db(clock);
        if (toServer)
            db.open(server);
        else
            db.open(folder);
        if (toServer && scalar(db, QStringLiteral("SELECT COUNT(*) FROM PaBase")) > 0) {
            err << "the base already holds patients: " << db.filePath() << "\n";
            return 1;
        }
        Generator g(db);
        // Correspondents and patients come first, as later tables draw from the names they record;
        // each call below is one transaction.
        db.transaction([&] {
            g.correspondents(scaled(300));
            g.patients(scaled(100000));
        });
        db.transaction([&] { g.consultations(scaled(600000)); });
        db.transaction([&] {
            g.documents(QStringLiteral("CourBase"), QStringLiteral("COUR"), letterTypes, scaled(60000));
            g.documents(QStringLiteral("LaboBase"), QStringLiteral("LABO"), examTypes, scaled(90000));
        });
        // Journal last: it reads patient names from m_patientNames.
        db.transaction([&] { g.journal(scaled(265000)); });
        if (toServer) // the planner's figures, as after a restore
            db.exec(QStringLiteral("ANALYZE"));
        const QString path = db.filePath();
        // The path is read before closing, to be printed with the file's size.
        db.close();
        out << "written " << path << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s";
        if (!toServer)
            out << ", " << QString::number(QFileInfo(path).size() / 1048576.0, 'f', 1) << " MB";
        out << "\n";
    } catch (const DataError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
