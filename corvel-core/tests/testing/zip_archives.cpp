/*
 * Writes test archives with libzip and then damages them on purpose. write_export builds a
 * manifest over its files and hands both to write_zip, which opens the archive through create_zip
 * and checks each step with check_zip. corrupt_crc and understate_size work on a finished archive
 * instead: change_headers finds the entry's two headers in the raw bytes, lets them patch fields
 * and rewrites the file.
 */
#include "corvel-core/tests/testing/zip_archives.hpp"

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <corvel_core/support/sha256.hpp>

#include <nlohmann/json.hpp>
#include <zip.h>

#include <fstream>
#include <stdexcept>

namespace corvel_core::testing {

void check_zip(int failed, zip* archive)
{
    if (failed != 0)
        throw std::runtime_error(std::string("cannot build test archive: ") + zip_strerror(archive));
}

zip* create_zip(const std::filesystem::path& path)
{
    zip_error_t error;
    zip_error_init(&error);
#ifdef _WIN32
    zip_source_t* source = zip_source_win32w_create(path.c_str(), 0, -1, &error);
#else
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
#endif
    // On success the archive takes over the source; on failure it still belongs to this function,
    // which frees it below.
    zip* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        // Copied before zip_error_fini, because the returned text belongs to the error object.
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("cannot create test archive: " + text);
    }
    zip_error_fini(&error);
    return archive;
}

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries)
{
    zip_t* archive = create_zip(path);
    for (const ZipEntry& entry : entries) {
        // The final 0 tells libzip not to free the buffer. It does not copy the bytes either, so
        // entries must stay unchanged until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        check_zip(zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0, archive);
    }
    // libzip compresses and writes the entries only here, so errors in writing the file show up at
    // this call.
    check_zip(zip_close(archive), archive);
}

std::string manifest_text(const std::vector<ZipEntry>& files)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ZipEntry& file : files)
        list.push_back({{"relative_path", file.name}, {"sha256", corvel_core::sha256_hex(file.bytes)}});
    return nlohmann::ordered_json{{"app_version", "0.8.1"}, {"timestamp", 1}, {"files", list}}.dump(2);
}

void write_export(const std::filesystem::path& path, std::vector<ZipEntry> files)
{
    // Built before the manifest joins the files, so it does not list itself.
    const std::string manifest = manifest_text(files);
    files.push_back({"manifest.json", manifest});
    write_zip(path, files);
}

namespace {

// Applies `change` to the central and the local header of the named entry, given the archive's bytes and the offset
// of each header, then writes the archive back. Throws when there is no such entry.
template <class Change>
void change_headers(const std::filesystem::path& path, const std::string& name, const Change& change)
{
    std::string bytes = read_text(path);
    // Reads little-endian numbers: the bytes 34 12 give 0x1234. The casts to unsigned keep bytes
    // from 0x80 up from turning negative.
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                                   << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        // The name starts 46 bytes into the central header and its length stands at 28. Comparing
        // over that full length keeps a mere prefix from matching.
        if (bytes.compare(at + 46, u16(at + 28), name) != 0)
            continue;
        change(bytes, at, u32(at + 42));
        // Rewritten in place: copying a scratch file over it fails under Wine.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    throw std::runtime_error("no entry " + name);
}

} // namespace

void corrupt_crc(const std::filesystem::path& path, const std::string& name)
{
    change_headers(path, name, [](std::string& bytes, std::size_t central, std::size_t local) {
        // XOR with a nonzero value changes the byte whatever it was, so the stored checksum is
        // sure to differ; a second call would restore it.
        bytes[central + 16] = static_cast<char>(bytes[central + 16] ^ 0x5A);
        bytes[local + 14] = static_cast<char>(bytes[local + 14] ^ 0x5A);
    });
}

void understate_size(const std::filesystem::path& path, const std::string& name, std::uint32_t size)
{
    change_headers(path, name, [&](std::string& bytes, std::size_t central, std::size_t local) {
        for (const std::size_t at : {central + 24, local + 22})
            for (int byte = 0; byte < 4; ++byte)
                bytes[at + byte] = static_cast<char>((size >> (8 * byte)) & 0xFF);
    });
}

} // namespace corvel_core::testing
