/*
 * Builds the upload test rig and reads back what the scripted server saw. The constructor makes a
 * libcurl client factory with short time limits and points all four service hosts at the one test
 * server. It then hands the three upload clients, the fakes and the run state to an UploadRun.
 * odpovez queues the scripted replies before a run. The free helpers pull the request line, the
 * path or the first multipart part out of a recorded raw request, and name the colour at a point
 * of an image.
 */
#include "tests/upload/upload_fixture.h"

#include "tests/support/quadrants.h"

using testing_support::ScriptedExchange;

namespace {

// All four hosts get the same host:port, so whichever service a client targets, its request lands
// on this one server and shows up in server.requests().
ServiceHosts hostsOf(const testing_support::TestHttpServer& server) {
    const QString host = server.hostAndPort();
    return {host, host, host, host};
}

// A one-second stall and request limit ends a request within about a second when a scripted reply
// stalls or never comes; connecting gets five seconds.
platform::HttpLimits shortLimits() {
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(5);
    limits.stallTimeout = std::chrono::seconds(1);
    limits.requestTimeout = std::chrono::seconds(1);
    return limits;
}

} // namespace

// Members initialise in declaration order, so factory exists before klienti and klienti before
// run, which takes references to three of its clients. The run state starts with a session id and
// 0 of 100 << 20 = 104857600 bytes transferred.
UploadFixture::UploadFixture()
    : factory(seams.pump, shortLimits()), klienti(createServiceClients(factory, hostsOf(server))),
      run(okno, relace, prostredi, stav, seams.seams(),
          {*klienti.HTTPupload, *klienti.HTTPuploaddone, *klienti.HTTPuploadpopis}) {
    stav.Sessid = QStringLiteral("abc123");
    stav.DatovyLimitPreneseno = 0;
    stav.DatovyLimitCelkem = 100 << 20;
}

void UploadFixture::odpovez(const QList<ScriptedExchange>& odpovedi) {
    for (const ScriptedExchange& odpoved : odpovedi)
        server.enqueue(odpoved);
}

// Cuts each raw request at " HTTP/", leaving method and target: "POST /x HTTP/1.1\r\n..." gives
// "POST /x". Without the marker, indexOf gives -1 and left(-1) keeps the whole request.
QStringList UploadFixture::radkyPozadavku() const {
    QStringList radky;
    for (const QByteArray& pozadavek : server.requests())
        radky.append(QString::fromLatin1(pozadavek.left(pozadavek.indexOf(" HTTP/"))));
    return radky;
}

// Skips the headers, reads the body's first line as the delimiter, and returns the bytes between
// the first part's blank line and the next CRLF plus delimiter, so only the first part counts.
// With no header end or no closing delimiter it returns empty; zacatek < 4 catches indexOf
// returning -1 (-1 + 4 = 3).
QByteArray fotkaZPozadavku(const QByteArray& pozadavek) {
    const qsizetype hlavicky = pozadavek.indexOf("\r\n\r\n");
    if (hlavicky < 0)
        return {};
    const QByteArray telo = pozadavek.mid(hlavicky + 4);
    const qsizetype konecRadku = telo.indexOf("\r\n");
    const QByteArray hranice = telo.left(konecRadku); // "--" + boundary
    const qsizetype zacatek = telo.indexOf("\r\n\r\n") + 4;
    const qsizetype konec = telo.indexOf("\r\n" + hranice, zacatek);
    return zacatek < 4 || konec < 0 ? QByteArray() : telo.mid(zacatek, konec - zacatek);
}

// Splits the request line on spaces and takes the second field: "POST /a/b HTTP/1.1" gives "/a/b";
// value(1) yields an empty array when there is no second field.
QByteArray cestaPozadavku(const QByteArray& pozadavek) {
    const QByteArray radek = pozadavek.left(pozadavek.indexOf("\r\n"));
    const QList<QByteArray> casti = radek.split(' ');
    return casti.value(1);
}

// Tries red, green, blue and yellow in that order with a tolerance of 60, so the first close match
// wins; with none, the pixel's #rrggbb name comes back.
QString barvaRohu(const QImage& obraz, int x, int y) {
    const QRgb pixel = obraz.pixel(x, y);
    for (const auto& [barva, jmeno] :
         {std::pair{QColor(Qt::red), "red"}, std::pair{QColor(Qt::green), "green"},
          std::pair{QColor(Qt::blue), "blue"}, std::pair{QColor(Qt::yellow), "yellow"}})
        if (testing_support::closeColour(pixel, barva, 60))
            return QString::fromLatin1(jmeno);
    return QColor(pixel).name();
}
