#pragma once

#include "rules/actrules.h"

#include <QDialog>
#include <array>

class DataModule;
class WindowRequests;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// The act entry dialog, shown modally: the acts of a consultation become one journal line.
class TFicheActe : public QDialog
{
    Q_OBJECT
public:
    TFicheActe(WindowRequests &requests, DataModule &dataModule);

    // The act codes offered by the code lists.
    void setActCodes(const QStringList &codes);

    // --- handlers ---
    void FormShow();
    void EditActeNbrChange();
    void ComboBoxActeCodeChange();
    void BitBtnActeOKClick();
    void BitBtnActeAnnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ActRules::ActBoxes boxTexts() const;
    Journal::Currency currency() const;
    void stepCount(int by);
    // Writes the line through the journal's table; nothing stays pending when it fails.
    void record(const ActRules::ActRecord &line);

    WindowRequests &m_requests;
    DataModule &m_data;

    QDateEdit *DateTimePickerActe = nullptr;
    QLineEdit *EditActeNom = nullptr;
    QLineEdit *EditActeNbr = nullptr;
    QWidget *UpDownLivre = nullptr;
    QToolButton *UpDownLivreUp = nullptr;
    QToolButton *UpDownLivreDown = nullptr;
    QLineEdit *EditActeTarif = nullptr;
    QComboBox *ComboBoxActeReg = nullptr;
    std::array<QComboBox *, 5> ComboBoxActeCode{};
    QPushButton *BitBtnActeOK = nullptr;
    QPushButton *BitBtnActeAnn = nullptr;
};
