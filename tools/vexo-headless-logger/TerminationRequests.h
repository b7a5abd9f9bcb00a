#pragma once

// Turns the operating system's requests to end the program (SIGTERM and SIGINT, or
// Ctrl-C and closing the console on Windows) into a signal on the thread that made
// this object, so the program ends its session properly instead of dying with it
// half stored. Make one, once, early.

#include <QObject>

class QSocketNotifier;

class TerminationRequests : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;

signals:
    void requested();

private:
#ifdef Q_OS_UNIX
    QSocketNotifier *m_notifier = nullptr;
#endif
};
