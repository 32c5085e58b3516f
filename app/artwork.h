#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the main window's header and footer, drawn by the program
// itself so that no image files need to ship.
namespace artwork {

// The application icon in every size of data/icons, built into the program.
QIcon applicationIcon();

QPixmap headerLogo();           // 164 x 61, the service's logo
QPixmap headerStrip();          // stretched over the middle of the header
QPixmap headerJoint();          // 18 x 61, between the strip and the right piece
QPixmap headerRight();          // 220 x 61, behind the account labels
QPixmap footerBackground();     // stretched over the footer
QPixmap buttonGlyph(char kind); // 16 x 16: '+' add, '-' remove, 'l'/'r' turn left/right

} // namespace artwork
