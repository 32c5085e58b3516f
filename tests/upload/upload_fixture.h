#pragma once

#include "core/run_state.h"
#include "platform/http/curl_http_client.h"
#include "service/service_clients.h"
#include "tests/support/fake_upload_window.h"
#include "tests/support/recording_environment.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/scripted_session_access.h"
#include "tests/support/test_http_server.h"
#include "upload/upload_run.h"

#include <QImage>
#include <QStringList>

// The run over the scripted server: the fakes of the window and the session,
// the scripted seams, and the program's three upload clients (real libcurl,
// their own headers) all pointed at one server on 127.0.0.1.
struct UploadFixture {
    testing_support::TestHttpServer server;
    testing_support::ScriptedSeams seams;
    RunState stav;
    // What the window, its status line and busy state, and the session were
    // told, in one order.
    QStringList udalosti;
    testing_support::FakeUploadWindow okno{udalosti};
    testing_support::RecordingEnvironment prostredi{udalosti};
    testing_support::ScriptedSessionAccess relace{stav, udalosti};
    platform::CurlHttpClientFactory factory;
    ServiceClients klienti;
    UploadRun run;

    UploadFixture();

    void odpovez(const QList<testing_support::ScriptedExchange>& odpovedi);
    // The server's requests so far as their first lines ("POST /sid/cgi-bin/...").
    QStringList radkyPozadavku() const;
    QStringList chyby() const { return seams.messages.texts(); }
};

// The photo part of a recorded upload request, or empty.
QByteArray fotkaZPozadavku(const QByteArray& pozadavek);
// The path of a recorded request's first line.
QByteArray cestaPozadavku(const QByteArray& pozadavek);

// The name of the quadrant colour at (x, y), or the colour's own name.
QString barvaRohu(const QImage& obraz, int x, int y);
