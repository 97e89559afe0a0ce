#include "archive/zip_writer.hpp"

#include <zip.h>

namespace corvel_core {
namespace {

constexpr zip_uint16_t DOS_DATE_1980_01_01 = 0x0021;
constexpr zip_uint16_t DOS_TIME_MIDNIGHT = 0x0000;
constexpr zip_uint32_t UNIX_REGULAR_FILE_0644 = 0100644u << 16;
constexpr zip_uint32_t DEFLATE_LEVEL = 6;

std::string error_text(zip_error_t& error)
{
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

zip_source_t* file_source(const std::filesystem::path& path, zip_error_t& error)
{
#ifdef _WIN32
    return zip_source_win32w_create(path.c_str(), 0, -1, &error);
#else
    return zip_source_file_create(path.c_str(), 0, -1, &error);
#endif
}

} // namespace

void ZipWriter::Discard::operator()(zip* archive) const
{
    zip_discard(archive);
}

ZipWriter::ZipWriter(zip* archive) : archive_(archive) {}

Result<ZipWriter> ZipWriter::start(const std::filesystem::path& path)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = file_source(path, error);
    if (source == nullptr)
        return std::unexpected(error_text(error));
    zip* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        return std::unexpected(error_text(error));
    }
    zip_error_fini(&error);
    return ZipWriter(archive);
}

Result<void> ZipWriter::add(std::string_view name, std::vector<std::uint8_t> bytes)
{
    zip* archive = archive_.get();
    const std::string entry_name(name);
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr)
        return std::unexpected(std::string(zip_strerror(archive)));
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

Result<void> ZipWriter::finish()
{
    if (zip_close(archive_.get()) != 0)
        return std::unexpected(std::string(zip_strerror(archive_.get())));
    archive_.release();
    contents_.clear();
    return {};
}

} // namespace corvel_core
