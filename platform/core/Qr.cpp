#include "platform/Qr.h"

#include <string>

#ifdef KVELMO_QRENCODE
#include <dlfcn.h>
#include <qrencode.h>
#endif

namespace kv {

#ifdef KVELMO_QRENCODE
namespace {

// Debian's libqrencode, opened the first time a QR code is asked for: linked, it would be
// loaded at every start, and the driver's start is timed to the millisecond.
struct Library {
    using Encode = QRcode* (*)(const char*, int, QRecLevel);
    using Free = void (*)(QRcode*);
    Encode encode = nullptr;
    Free free = nullptr;
    Library() {
        void* lib = dlopen("libqrencode.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        encode = reinterpret_cast<Encode>(dlsym(lib, "QRcode_encodeString8bit"));
        free = reinterpret_cast<Free>(dlsym(lib, "QRcode_free"));
        if (!encode || !free) encode = nullptr;
    }
};

}  // namespace
#endif

#ifdef KVELMO_QRENCODE
namespace {
const Library& library() {
    static const Library lib;
    return lib;
}
}  // namespace
#endif

bool qrAvailable() {
#ifdef KVELMO_QRENCODE
    return library().encode != nullptr;
#else
    return false;
#endif
}

QrCode qrCode(std::string_view text) {
    QrCode out;
#ifdef KVELMO_QRENCODE
    const Library& lib = library();
    if (!lib.encode) return out;
    // The lowest correction level keeps a long link's modules large enough for a camera.
    QRcode* q = lib.encode(std::string(text).c_str(), 0, QR_ECLEVEL_L);
    if (!q) return out;
    out.side = q->width;
    out.modules.resize(static_cast<std::size_t>(q->width) * static_cast<std::size_t>(q->width));
    for (std::size_t i = 0; i < out.modules.size(); ++i)
        out.modules[i] = q->data[i] & 1;
    lib.free(q);
#else
    (void)text;
#endif
    return out;
}

}  // namespace kv
