/*
 * Accepts each local connection, opens a second socket to the server's port and copies bytes both
 * ways, calling the test's hooks before each forward. Client bytes that arrive before that server
 * socket has connected wait in unsent and are written on connect, so nothing is lost or reordered.
 */
#include "tests/support/tcp_relay.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <memory>

TcpRelay::TcpRelay(quint16 serverPort, QObject* parent) : QObject(parent), serverPort_(serverPort) {
    listener_.listen(QHostAddress::LocalHost);
    connect(&listener_, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

void TcpRelay::accept() {
    while (QTcpSocket* client = listener_.nextPendingConnection()) {
        const int number = ++connections_;
        // Parented to the client, so it is destroyed along with it after the client's deleteLater.
        auto* server = new QTcpSocket(client);
        auto request = std::make_shared<QByteArray>();
        auto unsent = std::make_shared<QByteArray>(); // what came before the server connected
        connect(client, &QTcpSocket::readyRead, this, [=, this] {
            const QByteArray bytes = client->readAll();
            // Accumulates, so beforeRequest sees every request byte of this connection so far, not
            // only this chunk.
            request->append(bytes);
            if (beforeRequest)
                beforeRequest(number, *request);
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(bytes);
            else
                unsent->append(bytes);
        });
        connect(server, &QTcpSocket::connected, this, [=] {
            server->write(*unsent);
            unsent->clear();
        });
        connect(server, &QTcpSocket::readyRead, this, [=, this] {
            const QByteArray bytes = server->readAll();
            if (beforeAnswer)
                beforeAnswer(number, *request, bytes);
            client->write(bytes);
        });
        // Bytes still buffered from the server are passed on before the client is closed.
        connect(server, &QTcpSocket::disconnected, client, [=] {
            client->write(server->readAll());
            client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, client, [=] {
            server->disconnectFromHost();
            client->deleteLater();
        });
        server->connectToHost(QHostAddress::LocalHost, serverPort_);
    }
}
