#pragma once

#include "data/practice.h"
#include "data/serverconnection.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// On a practice's server, the step that opens the data: the doctor picks his name in the list
// of the practice's doctors and types his password, which the server itself checks (the
// program never keeps it). Where the list cannot be read, he types his user name instead.
class ServerLogin : public QDialog
{
    Q_OBJECT
public:
    ServerLogin(const ServerConnection &workstation, const QList<Practice::Doctor> &doctors, QWidget *parent = nullptr);

    // The workstation's connection with the chosen doctor and his password.
    ServerConnection connection() const;
    // Shown again after a refusal: what the server said, the password cleared.
    void refused(const QString &why);

    // Reads the list of doctors and asks until open takes the connection (it returns an empty
    // text; otherwise why the server refused, shown in the box) or the doctor gives up (false).
    static bool ask(const ServerConnection &workstation, const std::function<QString(const ServerConnection &)> &open,
                    QWidget *parent = nullptr);

private:
    void accept() override;

    ServerConnection m_workstation;
    QComboBox *ComboPraticien = nullptr;
    QLineEdit *EditUtilisateur = nullptr;
    QLineEdit *EditMotDePasse = nullptr;
    QLabel *LabelRefus = nullptr;
};
