#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the main window's header and footer, drawn by the program
// itself so that no image files need to ship. Each is drawn for a device pixel
// ratio (`ratio` device pixels to a logical one, set on the pixmap): the same
// logical size and picture, from pixels of its own. At 1 they are the pixels
// the program has always drawn.
namespace artwork {

// The application icon in every size of data/icons, built into the program.
QIcon applicationIcon();

QPixmap headerLogo(qreal ratio = 1);       // 164 x 61, the service's logo
QPixmap headerStrip(qreal ratio = 1);      // stretched over the middle of the header
QPixmap headerJoint(qreal ratio = 1);      // 18 x 61, between the strip and the right piece
QPixmap headerRight(qreal ratio = 1);      // 220 x 61, behind the account labels
QPixmap footerBackground(qreal ratio = 1); // stretched over the footer

// 16 x 16: '+' add, '-' remove, 'l'/'r' turn left/right. Drawn afresh at
// whatever size and ratio a button asks for.
QIcon buttonGlyph(char kind);

} // namespace artwork
