// A folder of files served as they are (the browser build of the game under /play).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/http_message.h"

namespace spectra::server {

// The content type for a file name; application/octet-stream for what we do not know.
std::string_view mimeTypeFor(const std::filesystem::path& file);

class StaticFolder {
  public:
    StaticFolder() = default;
    explicit StaticFolder(std::filesystem::path root);

    bool present() const { return root_.has_value(); }
    const std::optional<std::filesystem::path>& root() const { return root_; }
    // The regular file at the decoded request path below the folder ("" and "/" give index.html),
    // or absent when there is none or the path tries to leave the folder.
    std::optional<std::filesystem::path> resolve(std::string_view relative) const;

    // The reply to GET of `relative` below the folder: the file, its .gz twin when the client takes
    // gzip and the build left one, or the one byte range asked for (a list of ranges gets the
    // whole file: a reply of many parts would cost memory for nothing a game needs).
    HttpResponse serve(std::string_view relative, const HttpRequest& request) const;

  private:
    std::optional<std::filesystem::path> root_;
};

}  // namespace spectra::server
