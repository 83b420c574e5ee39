#include "app/program.h"
#include "data/clock.h"
#include "data/dataerror.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolix"));
    installFrenchTranslations();

    Clock clock;
    Program program(Program::defaultDataFolder(), clock);
    try {
        program.start();
    } catch (const DataError &e) {
        MessageBox::error(nullptr, QStringLiteral("Tavolix"), e.message(), e.details());
        return 1;
    }
    QObject::connect(&program, &Program::ended, &app, [](int status) { QApplication::exit(status); });
    return app.exec();
}
