/*
 * Builds a ZIP archive in memory with libzip. start opens an archive over a growing buffer, add
 * registers entries whose bytes are compressed only at the close, and finish closes the archive
 * and copies the result out of the buffer. finish comes last and once: after it succeeds there is
 * no archive left to add to.
 */
#include "archive/zip_writer.hpp"

#include <zip.h>

namespace corvel_core {
namespace {

// Years since 1980 from bit 9 up, month in bits 5 to 8, day in bits 0 to 4: 0 << 9 | 1 << 5 | 1 is
// 0x0021.
constexpr zip_uint16_t DOS_DATE_1980_01_01 = 0x0021;
constexpr zip_uint16_t DOS_TIME_MIDNIGHT = 0x0000;
// The Unix mode sits in the upper 16 bits of the external attributes.
constexpr zip_uint32_t UNIX_REGULAR_FILE_0644 = 0100644u << 16;
constexpr zip_uint32_t DEFLATE_LEVEL = 6;

std::string error_text(zip_error_t& error)
{
    // The text can belong to the error, so it is copied before the error is released.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string source_error_text(zip_source_t* source)
{
    return zip_error_strerror(zip_source_error(source));
}

} // namespace

void ZipWriter::Discard::operator()(zip* archive) const
{
    zip_discard(archive);
}

void ZipWriter::Free::operator()(zip_source* source) const
{
    zip_source_free(source);
}

ZipWriter::ZipWriter(zip_source* buffer, zip* archive) : buffer_(buffer), archive_(archive) {}

Result<ZipWriter> ZipWriter::start()
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr)
        return std::unexpected(error_text(error));
    zip* archive = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        // A failed open leaves the buffer with the caller; a successful one hands it to the
        // archive.
        zip_source_free(buffer);
        return std::unexpected(error_text(error));
    }
    zip_error_fini(&error);
    // Kept past the archive's close, which would free it otherwise, so that the bytes can be read out of it.
    zip_source_keep(buffer);
    return ZipWriter(buffer, archive);
}

Result<void> ZipWriter::add(std::string_view name, std::vector<std::uint8_t> bytes)
{
    zip* archive = archive_.get();
    const std::string entry_name(name);
    // The final 0 leaves the bytes owned by the vector: libzip neither copies nor frees them.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr)
        return std::unexpected(std::string(zip_strerror(archive)));
    // A name already in the archive fails here, as ZIP_FL_OVERWRITE is not given.
    const zip_int64_t index = zip_file_add(archive, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return std::unexpected(std::string(zip_strerror(archive)));
    }
    // The buffer must outlive the source; moving the vector keeps its storage where the source points.
    contents_.push_back(std::move(bytes));
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, DEFLATE_LEVEL) != 0 ||
        zip_file_set_dostime(archive, entry, DOS_TIME_MIDNIGHT, DOS_DATE_1980_01_01, 0) != 0 ||
        zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, UNIX_REGULAR_FILE_0644) != 0)
        return std::unexpected(std::string(zip_strerror(archive)));
    return {};
}

Result<std::vector<std::uint8_t>> ZipWriter::finish()
{
    // On failure the archive stays open and archive_ still owns it, so Discard releases it later.
    if (zip_close(archive_.get()) != 0)
        return std::unexpected(std::string(zip_strerror(archive_.get())));
    (void)archive_.release(); // zip_close freed it
    contents_.clear();
    zip_source_t* buffer = buffer_.get();
    if (zip_source_open(buffer) != 0)
        return std::unexpected(source_error_text(buffer));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    zip_int64_t count = 0;
    // Up to 65,536 bytes a turn, so 150,000 bytes take at least three; 0 is the end, a negative
    // count an error.
    while ((count = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    const std::string failure = count < 0 ? source_error_text(buffer) : std::string();
    zip_source_close(buffer);
    if (count < 0)
        return std::unexpected(failure);
    return bytes;
}

} // namespace corvel_core
