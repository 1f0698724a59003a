#include "platform/Qr.h"

#include <string>

#ifdef KVELMO_QRENCODE
#include <qrencode.h>
#endif

namespace kv {

QrCode qrCode(std::string_view text) {
    QrCode out;
#ifdef KVELMO_QRENCODE
    // The lowest correction level keeps a long link's modules large enough for a camera.
    QRcode* q = QRcode_encodeString8bit(std::string(text).c_str(), 0, QR_ECLEVEL_L);
    if (!q) return out;
    out.side = q->width;
    out.modules.resize(static_cast<std::size_t>(q->width) * static_cast<std::size_t>(q->width));
    for (std::size_t i = 0; i < out.modules.size(); ++i)
        out.modules[i] = q->data[i] & 1;
    QRcode_free(q);
#else
    (void)text;
#endif
    return out;
}

}  // namespace kv
