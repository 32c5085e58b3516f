#include "tools/screenshots/staging.h"

#include "app/hlavni.h"
#include "app/widgets/click_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>

namespace staging {

namespace {

QImage landscape(int index, QSize size) {
    static const QColor skies[] = {
        {96, 160, 220}, {240, 170, 90}, {120, 190, 200}, {180, 140, 210}};
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, skies[index % 4]);
    sky.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 230, 120));
    painter.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.25), size.height() * 0.1,
                        size.height() * 0.1);
    painter.setBrush(QColor(60, 110 + 20 * (index % 3), 70));
    QPolygonF hills;
    hills << QPointF(0, size.height()) << QPointF(0, size.height() * 0.6)
          << QPointF(size.width() * 0.35, size.height() * 0.45)
          << QPointF(size.width() * 0.7, size.height() * 0.65)
          << QPointF(size.width(), size.height() * 0.5) << QPointF(size.width(), size.height());
    painter.drawPolygon(hills);
    return image;
}

} // namespace

QStringList writeSamplePhotos(const QString& folder) {
    const QSize sizes[] = {{1600, 1200}, {1200, 1600}, {1600, 1200}, {1600, 900}, {1000, 1000}};
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        const QString path = folder + QStringLiteral("/dovolena-%1.jpg").arg(i + 1);
        if (landscape(i, sizes[i]).save(path, "JPG", 90))
            paths.append(path);
    }
    return paths;
}

void logIn(THlavniForm& okno, const QString& nick) {
    okno.Stav.Prezdivka = nick;
    okno.InfoPrihlaseniNe->hide();
    okno.InfoPrihlaseniAnoHodnota->setText(nick);
    okno.InfoPrihlaseniAnoTitulek->show();
    okno.InfoPrihlaseniAnoHodnota->show();
    okno.HotovoTextyLink1->setText(QStringLiteral("http://snimora.cz/") + nick);
    okno.HotovoTextyLink1->adjustSize();
    okno.InfoDatovyLimit->setText(QStringLiteral(
        "V těchto 15 dnech bylo přeneseno 12.40 MB z datového limitu, který je 100.00 MB."));
    okno.InfoDatovyLimit->adjustSize();
    okno.InfoDatovyLimit->show();
    okno.LinkDatovyLimit->move(okno.InfoDatovyLimit->x() + okno.InfoDatovyLimit->width() + 8,
                               okno.LinkDatovyLimit->y());
    okno.LinkDatovyLimit->show();
    okno.FormResize();
}

void fillDescribeStep(THlavniForm& okno) {
    okno.PopsaniFotekAlbum->clear();
    okno.PopsaniFotekAlbum->addItem(QStringLiteral("Dovolená"), 1);
    okno.PopsaniFotekAlbum->addItem(QStringLiteral("Rodina"), 7);
    okno.PopsaniFotekKategorie->clear();
    okno.PopsaniFotekKategorie->addItem(QStringLiteral("-- žádná kategorie --"), 0);
    okno.PopsaniFotekKategorie->addItem(QStringLiteral("Příroda"), 3);
    okno.PopsaniFotekKategorie->setCurrentIndex(1);
    okno.PopsaniFotekTagy->setText(QStringLiteral("moře, pláž, léto"));
}

void fillUploadStep(THlavniForm& okno) {
    okno.UploadFotekNahled->setPixmap(okno.VyberFotekNahledy.value(2));
    okno.UploadFotekPopisek->setText(QStringLiteral("Odesílám fotku : 3 z 5"));
    okno.UploadFotekPopisek->adjustSize();
    okno.UploadFotekPrubehJedna->setValue(160);
    okno.UploadFotekPrubehCelkem->setRange(0, 5 * 220);
    okno.UploadFotekPrubehCelkem->setValue(2 * 220 + 160);
}

} // namespace staging
