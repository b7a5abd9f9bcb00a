#pragma once

// What the exports add to a PDF document Qt's writer has finished, written as an
// incremental update: the document is copied as Qt wrote it, and the new objects, the
// dictionaries that change (rewritten whole under their own numbers), a cross-reference
// section of their own and a trailer pointing back at Qt's follow it. Readers take the
// last version of every object.
//
// Only the document's structure is read (its trailer, cross-references and the
// dictionaries asked for, PdfObjectReader); the pages' content is copied without being
// read, and nothing read is kept, so a day's report costs no more memory than its
// largest page.

#include "export/PdfObjectReader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <map>
#include <string>
#include <utility>
#include <vector>

class ExportFile;
class QFileDevice;

class PdfIncrementalUpdate
{
public:
    // Reads the structure of the finished document in `drawn` and copies the document
    // to `target`, which must stay open until finish(). Throws std::exception when the
    // document cannot be read.
    PdfIncrementalUpdate(QFileDevice &drawn, ExportFile &target);
    ~PdfIncrementalUpdate();
    PdfIncrementalUpdate(const PdfIncrementalUpdate &) = delete;
    PdfIncrementalUpdate &operator=(const PdfIncrementalUpdate &) = delete;

    // The document as Qt wrote it, for reading its objects.
    PdfObjectReader &document() { return m_reader; }
    // Its pages (their object numbers) in their order. Throws std::runtime_error
    // when the page tree cannot be read.
    const std::vector<int> &pages();

    // The number of an object still to come, for objects that refer to it before it
    // is written.
    int reserve();
    // Writes an object (PDF syntax, a dictionary or an array for instance) under a
    // number reserve() gave, or under a new one; returns the number.
    int add(QByteArrayView body);
    void add(int number, QByteArrayView body);
    // Writes a stream of the data as it stands, its dictionary's entries without its
    // length (which is added), "/Filter /FlateDecode" for instance.
    int addStream(QByteArrayView entries, QByteArrayView data);
    // Sets an entry of one of the document's dictionaries (an indirect object) to the
    // value (PDF syntax); the dictionary is rewritten whole, with its other entries as
    // they are, by finish().
    void setKey(int object, const std::string &key, QByteArray value);
    // The document information dictionary from now on.
    void setInfo(int number) { m_iInfo = number; }

    // What is added to a page, put together by finish(), so that several parts of an
    // export can each add theirs. `entries` go into the category of the page's
    // resources ("/Font", "/XObject"): into resources of their own (which every page
    // sharing them then has) or into the page's.
    void addResources(int page, const std::string &category,
                      const std::vector<std::pair<std::string, QByteArray>> &entries);
    // Streams (references, separated by spaces) drawn before everything the page
    // draws so far, and after it.
    void wrapContents(int page, const QByteArray &before, const QByteArray &after);
    // Annotations (references) the page gets beside its own.
    void addAnnotations(int page, const QByteArray &references);
    // Makes the pages, in this order, the document's; a page left out is no longer
    // shown. The pages must all be in the page tree's first node, as Qt's writer puts
    // them; throws std::runtime_error when one is not.
    void setPageOrder(const std::vector<int> &order);

    // Writes the changed dictionaries, the cross-reference section and the trailer.
    // False when the target could not be written.
    bool finish();

    // A dictionary (PDF syntax; anything else counts as an empty one) with `entries`
    // (name with its slash, both in PDF syntax) put in; its own entries stay as they
    // are written.
    static QByteArray mergedDictionary(QByteArrayView dictionary,
                                       const std::vector<std::pair<std::string, QByteArray>> &entries);
    // The reference to an object ("12 0 R").
    static QByteArray reference(int number);
    // A name (with its slash) as PDF writes it, any character outside the printable
    // ones and the delimiters as #xx.
    static QByteArray nameText(const std::string &name);

private:
    struct PageAdditions
    {
        std::map<std::string, std::vector<std::pair<std::string, QByteArray>>> resources;
        QByteArray before;
        QByteArray after;
        QByteArray annotations;
    };
    void applyPageAdditions();
    // A page's resources (its own, or those it takes from the page tree above it) and
    // the object that holds them (0 for a dictionary in the page's).
    std::pair<QByteArray, int> resources(const QByteArray &page);
    void beginObject(int number);
    void write(QByteArrayView data);
    void flush();

    PdfObjectReader m_reader;
    std::vector<int> m_pages;
    bool m_bPagesRead = false;
    ExportFile &m_target;
    // What is written waits here until it makes a piece worth a system call.
    QByteArray m_pending;
    qint64 m_iWritten = 0;
    bool m_bWriteFailed = false;
    // Where Qt's cross-references start, and the object numbers it used.
    qint64 m_iPreviousXref = 0;
    int m_iSize = 0;
    int m_iRoot = 0;
    int m_iInfo = 0;
    // The document's identifier, which every trailer after the first repeats.
    QByteArray m_id;
    // Where each object of the update starts in the file.
    std::map<int, qint64> m_offsets;
    // What pages get, by object number.
    std::map<int, PageAdditions> m_pageAdditions;
    // The dictionaries to rewrite, by object number, with the entries that change.
    std::map<int, std::map<std::string, QByteArray>> m_changed;
};
