#pragma once
// Buffered text files in four encodings: bytes in an ANSI code page, UTF-16 big- and
// little-endian, and UTF-8. The reader recognises the encoding by its byte-order mark and hands
// out UTF-16 units and lines; the writer encodes UTF-16 text in the encoding it was created with.
// Operating-system errors while reading or writing are thrown as CTextFileException.
#include <cstdint>
#include <string>

#include "settings/file_io.h"

// Thrown by value; carries the system error code of the failed read or write.
struct CTextFileException {
    uint32_t m_dwError;
};

class CTextFile {
public:
    enum Encoding : int32_t {
        ENCODING_ANSI = 0,
        ENCODING_UTF16BE = 1,
        ENCODING_UTF16LE = 2,
        ENCODING_UTF8 = 3,
    };
    static constexpr int kBufferSize = 1024;

    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    virtual void Close();

    bool IsOpen() const { return m_hFile != fileio::InvalidHandle(); }
    bool IsEof() const { return m_bEof; }
    Encoding GetEncoding() const { return m_eEncoding; }
    uint32_t GetCodePage() const { return m_uCodePage; }

protected:
    explicit CTextFile(Encoding encoding) : m_eEncoding(encoding) {}
    ~CTextFile() = default;  // used as local objects only, never deleted through the base

    Encoding m_eEncoding;
    fileio::Handle m_hFile = fileio::InvalidHandle();
    bool m_bEof = false;
    uint8_t m_abBuffer[kBufferSize] = {};
    int32_t m_nPos = -1;      // reader: byte last handed out; writer: byte last stored
    uint32_t m_nCount = 0;    // reader: valid bytes in the buffer
    char m_chDefault = 0;     // writer, ANSI: replacement character, 0 for the system's
    bool m_bUsedDefault = false;
    uint32_t m_uCodePage = 0;  // 0: the system's ANSI code page
    bool m_bPushedBack = false;
    char16_t m_chPushedBack = 0;
    bool m_bAtStart = true;
};

class CTextFileReader : public CTextFile {
public:
    // Opens an existing file and detects its encoding. A file that cannot be opened throws
    // nothing: IsOpen() is false and IsEof() true.
    explicit CTextFileReader(const std::wstring& path);
    ~CTextFileReader();

    uint8_t ReadByte();
    // Next UTF-16 unit in a Unicode encoding.
    char16_t ReadChar();
    // False when the end was already reached (the string is left alone); otherwise the next line.
    bool ReadLine(std::wstring& line);
    // The same for ENCODING_ANSI: the line's bytes, for the caller to convert.
    bool ReadLineA(std::string& line);
    void Rewind();

private:
    void DetectEncoding();
    template <typename String, typename ReadUnit>
    bool ReadLineOf(String& line, ReadUnit readUnit);
};

class CTextFileWriter : public CTextFile {
public:
    // Creates the file, replacing an existing one. A file that cannot be created throws nothing:
    // IsOpen() is false. A UTF-8 file starts with the byte-order mark.
    CTextFileWriter(const std::wstring& path, Encoding encoding);
    ~CTextFileWriter();

    void WriteByte(uint8_t byte);
    void WriteChar(char16_t unit);
    void WriteString(const wchar_t* text);
    void WriteNewLine();
    void Flush();
    // Writes out the buffer and asks the system to put the file's data on the disk.
    void Sync();
    void Close() override;

    bool UsedDefaultChar() const { return m_bUsedDefault; }

private:
    [[noreturn]] void FailAndClose();
};
