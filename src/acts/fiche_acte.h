#pragma once

#include <QDialog>

class Program;

// The act entry dialog, shown modally.
class TFicheActe : public QDialog
{
    Q_OBJECT
public:
    explicit TFicheActe(Program &program);

    // The act codes offered by the code lists.
    void setActCodes(const QStringList &codes);

private:
    Program &m_program;
};
