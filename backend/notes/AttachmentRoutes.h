#pragma once
// The files of a note (photographs of damaged goods, delivery papers), kept in the database:
//   GET    /vek/v1/trans/grn/{id}/attachments          the list, without the bytes
//   POST   /vek/v1/trans/grn/{id}/attachments?name=F   the request body is the file
//   GET    /vek/v1/trans/grn/{id}/attachments/{aid}    the file itself
//   DELETE /vek/v1/trans/grn/{id}/attachments/{aid}
// Anyone who may read the note reads its files; files are added and removed only while
// the note may be edited (Open or In Inspection). A file is a PNG, a JPEG or a PDF as its
// bytes say, whatever its name; at most kMaxBytes each and kMaxPerNote per note.

#include "core/AttachmentType.h"

#include <cstddef>

namespace backend {

class HttpServer;

class AttachmentRoutes {
public:
    static constexpr std::size_t kMaxBytes = core::attachment::kMaxBytes;
    static constexpr int kMaxPerNote = 50;

    static void install(HttpServer& server);
};

} // namespace backend
