#include "tools/screenshots/staging.h"

#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "tests/support/main_window_access.h"
#include "tests/support/window_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>

namespace staging {

namespace {

using testing_support::ui;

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
    testing_support::stav(okno).Prezdivka = nick;
    ui(okno).InfoPrihlaseniNe->hide();
    ui(okno).InfoPrihlaseniAnoHodnota->setText(nick);
    ui(okno).InfoPrihlaseniAnoTitulek->show();
    ui(okno).InfoPrihlaseniAnoHodnota->show();
    ui(okno).HotovoTextyLink1->setText(QStringLiteral("http://snimora.cz/") + nick);
    ui(okno).HotovoTextyLink1->adjustSize();
    ui(okno).InfoDatovyLimit->setText(QStringLiteral(
        "V těchto 15 dnech bylo přeneseno 12.40 MB z datového limitu, který je 100.00 MB."));
    ui(okno).InfoDatovyLimit->adjustSize();
    ui(okno).InfoDatovyLimit->show();
    ui(okno).LinkDatovyLimit->move(ui(okno).InfoDatovyLimit->x() +
                                       ui(okno).InfoDatovyLimit->width() + 8,
                                   ui(okno).LinkDatovyLimit->y());
    ui(okno).LinkDatovyLimit->show();
    okno.FormResize();
}

void fillDescribeStep(THlavniForm& okno) {
    ui(okno).PopsaniFotekAlbum->clear();
    ui(okno).PopsaniFotekAlbum->addItem(QStringLiteral("Dovolená"), 1);
    ui(okno).PopsaniFotekAlbum->addItem(QStringLiteral("Rodina"), 7);
    ui(okno).PopsaniFotekKategorie->clear();
    ui(okno).PopsaniFotekKategorie->addItem(QStringLiteral("-- žádná kategorie --"), 0);
    ui(okno).PopsaniFotekKategorie->addItem(QStringLiteral("Příroda"), 3);
    ui(okno).PopsaniFotekKategorie->setCurrentIndex(1);
    ui(okno).PopsaniFotekTagy->setText(QStringLiteral("moře, pláž, léto"));
}

void fillUploadStep(THlavniForm& okno) {
    ui(okno).UploadFotekNahled->setPixmap(okno.nahledy().value(2));
    ui(okno).UploadFotekPopisek->setText(QStringLiteral("Odesílám fotku : 3 z 5"));
    ui(okno).UploadFotekPopisek->adjustSize();
    ui(okno).UploadFotekPrubehJedna->setValue(160);
    ui(okno).UploadFotekPrubehCelkem->setRange(0, 5 * 220);
    ui(okno).UploadFotekPrubehCelkem->setValue(2 * 220 + 160);
}

} // namespace staging
