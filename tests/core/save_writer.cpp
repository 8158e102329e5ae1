// Saves a document in an endless loop until it is killed; the kill test's victim.
// Usage: core_save_writer <folder> atomic|inplace
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/debug_log.h"
#include "core/file_manager.h"

namespace {

// Alternating large and small documents, so that a torn file shows as a wrong length.
nlohmann::json document(long seq) {
    const std::size_t length = seq % 2 == 0 ? 200000 : 1000;
    return {{"seq", seq}, {"payload", std::string(length, seq % 2 == 0 ? 'a' : 'b')}};
}

// The naive save: truncate in place, then write in two pieces.
void saveInPlace(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t half = text.size() / 2;
    out.write(text.data(), static_cast<std::streamsize>(half));
    out.flush();
    out.write(text.data() + half, static_cast<std::streamsize>(text.size() - half));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string folder = argv[1];
    const bool atomic = std::string(argv[2]) == "atomic";
    spectra::DebugLog log;
    spectra::FileManager files(folder, folder, log);
    // Carry on from the document on disk, so that every run moves the sequence on.
    long seq = 0;
    if (const auto current = files.LoadFile("doc.json", true); current && current->is_object()) {
        const auto it = current->find("seq");
        if (it != current->end() && it->is_number_integer()) seq = it->get<long>() + 1;
    }
    for (;; ++seq) {
        if (atomic) {
            files.SaveFile("doc.json", document(seq));
        } else {
            saveInPlace(folder + "/doc.json", document(seq).dump());
        }
    }
}
