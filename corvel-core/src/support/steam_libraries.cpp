/*
 * Finds the library folders of a Steam installation by parsing its KeyValues text. Tokens cuts the
 * text into strings and braces, and steam_library_folders reads them as key and value pairs,
 * keeping a stack of the open blocks' keys to know how deep it is. Malformed text ends the parse,
 * and the folders found so far are still returned. steam_libraries_of reads the file within a size
 * limit and puts the root ahead of what the parser finds.
 */
#include "support/steam_libraries.hpp"

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace corvel_core::platform {
namespace {

// One token of Valve's KeyValues text: a quoted or bare string, or a brace.
struct Token {
    enum class Kind { Text, Open, Close } kind;
    std::string text;
};

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token, or none at the end or where the text breaks off inside a quote.
    std::optional<Token> next()
    {
        skip_blanks_and_comments();
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return Token{c == '{' ? Token::Kind::Open : Token::Kind::Close, {}};
        }
        if (c == '"')
            return quoted();
        std::string bare;
        // The first character is no blank, quote or brace here, so at least one is taken and each
        // call moves forward. Comments are looked for only between tokens, so "//" inside a bare
        // string stays part of it.
        while (at_ < text_.size() && !is_blank(text_[at_]) && text_[at_] != '"' && text_[at_] != '{' &&
               text_[at_] != '}')
            bare += text_[at_++];
        return Token{Token::Kind::Text, std::move(bare)};
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skip_blanks_and_comments()
    {
        // A comment is skipped up to its newline, which the next turn takes as a blank. With no
        // newline left, the minimum turns npos into the text's size, so at_ never passes the end.
        while (at_ < text_.size()) {
            if (is_blank(text_[at_]))
                ++at_;
            else if (text_.substr(at_, 2) == "//")
                at_ = std::min(text_.find('\n', at_), text_.size());
            else
                return;
        }
    }

    std::optional<Token> quoted()
    {
        std::string value;
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return Token{Token::Kind::Text, std::move(value)};
            }
            // Steam writes a backslash of a Windows path doubled.
            if (c == '\\' && at_ + 1 < text_.size()) {
                // Other escaped characters stand for themselves: \" does not end the string, and
                // D:\\Games in the file becomes D:\Games.
                c = text_[++at_];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            value += c;
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool is_number(const std::string& text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_path_key(const std::string& key)
{
    // The size is compared first because std::equal reads as many characters from "path" as the
    // key has. The cast is needed since std::tolower is undefined for negative char values.
    return key.size() == 4 && std::equal(key.begin(), key.end(), "path", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

std::vector<std::filesystem::path> steam_library_folders(std::string_view vdf_text)
{
    std::vector<std::filesystem::path> folders;
    const auto take = [&folders](const std::string& text) {
        if (text.empty() || text.find('\0') != std::string::npos)
            return;
        auto folder = path_from_text(text);
        // Folders are compared as paths, without asking the file system, so two spellings of one
        // folder can both be kept.
        if (folder.is_absolute() && std::ranges::find(folders, folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    // The keys of the open blocks, outermost first: "libraryfolders", then the entry's number.
    std::vector<std::string> blocks;
    Tokens tokens(vdf_text);
    while (folders.size() < STEAM_LIBRARY_LIMIT) {
        auto key = tokens.next();
        if (!key)
            break;
        if (key->kind == Token::Kind::Close) {
            if (blocks.empty())
                break;
            blocks.pop_back();
            continue;
        }
        if (key->kind == Token::Kind::Open)
            break;
        auto value = tokens.next();
        if (!value || value->kind == Token::Kind::Close)
            break;
        if (value->kind == Token::Kind::Open) {
            // For "libraryfolders" { "0" { "path" "D:\\Games" } }, the stack holds
            // "libraryfolders" and "0" when "path" is read, which is the depth of two tested
            // below. Only the second key is checked; the outermost may have any name.
            blocks.push_back(std::move(key->text));
            continue;
        }
        // A library's "path" inside its numbered block, or, in the file's older form, the numbered key's own value.
        if ((blocks.size() == 2 && is_number(blocks[1]) && is_path_key(key->text)) ||
            (blocks.size() == 1 && is_number(key->text)))
            take(value->text);
    }
    return folders;
}

std::vector<std::filesystem::path> steam_libraries_of(const std::filesystem::path& steam_root)
{
    std::vector<std::filesystem::path> libraries{steam_root};
    const auto file = open_file(steam_root / "steamapps" / "libraryfolders.vdf", "rb");
    if (!file)
        return libraries;
    // The extra byte tells a file of exactly the limit, which is accepted, from a longer one,
    // which fills the buffer and is ignored as a whole.
    std::string text(STEAM_LIBRARY_FILE_LIMIT + 1, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get()) || read > STEAM_LIBRARY_FILE_LIMIT)
        return libraries;
    text.resize(read);
    // The file may name the root as well, so each folder is checked against the list that already
    // starts with it.
    for (auto& folder : steam_library_folders(text))
        if (std::ranges::find(libraries, folder) == libraries.end())
            libraries.push_back(std::move(folder));
    return libraries;
}

} // namespace corvel_core::platform
