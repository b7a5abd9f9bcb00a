#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexo Logging"));
    QApplication::setApplicationVersion(QStringLiteral(VEXO_VERSION_STRING));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vexo Logging"));
    window.setMinimumSize(800, 600);
    window.show();
    return app.exec();
}
