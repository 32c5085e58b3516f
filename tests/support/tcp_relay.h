#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <functional>

// A relay on 127.0.0.1 between a client and a server: each connection's bytes
// pass on unchanged both ways, on the thread's event loop. A test sees each
// request's bytes before they reach the server and each answer's bytes before
// they reach the client, and may end the process there: a program killed with
// its request unsent, or with the server's answer on its way back.
class TcpRelay : public QObject {
public:
    explicit TcpRelay(quint16 serverPort, QObject* parent = nullptr);
    quint16 port() const { return listener_.serverPort(); }

    // The request's bytes so far (its head is whole once it holds "\r\n\r\n"),
    // before they go on; `number` counts the connections from 1.
    std::function<void(int number, const QByteArray& request)> beforeRequest;
    // The request and the answer's next bytes, before they go back.
    std::function<void(int number, const QByteArray& request, const QByteArray& answer)>
        beforeAnswer;

private:
    void accept();

    QTcpServer listener_;
    quint16 serverPort_;
    int connections_ = 0;
};
