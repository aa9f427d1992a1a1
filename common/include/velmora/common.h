/*
 * Storage library `common`: cards, tags and source applications kept in one SQLite database.
 *
 * C interface shared by the host program and the UI program. Every text is NUL-terminated UTF-8;
 * an omitted optional argument is null. What a caller passes in stays the caller's and is read only
 * during the call.
 *
 * Results: a 32-bit int, > 0 success, < 0 failure (COMMON_ERR_*). `card_by_id`, `tag_by_id` and
 * `app_by_id` answer 0 when there is no such record. `get_card_sort_in_tag` answers a sort value.
 *
 * Callbacks get the caller's context last. A list callback is called exactly once per successful
 * call, also with zero records, with `count` records back to back and `total` = the number of
 * matches before paging. A record callback is called once per record delivered. Every callback
 * runs on the calling thread before the call returns. Records and everything they point to belong
 * to the library and live until the callback returns, not longer. The library holds no lock and no
 * open statement while a callback runs, so a callback may call back into the library (also close
 * the database).
 *
 * Threads: every function may be called from any thread at any time. Calls with a handle that is
 * not open (never opened, or closed) fail with COMMON_ERR_HANDLE.
 *
 * Card statuses: 0 an ordinary card; -3 a temporary card (collected by the create-card window);
 * any other negative status a removed card (`mark_card_removed` writes -1); 127 a synced card;
 * other positive values belong to sync. `list_card` and `list_hotkey_card` never list a card with
 * a negative status; `card_by_id` still answers such a card, with its status.
 *
 * Order of card pages: descending sort, and for equal sorts the newest card first. A new card
 * takes the highest sort of all cards plus one (unless a sort is given), so it heads the history.
 * In a tag view the cards are ordered the same way by their sort within the tag.
 *
 * Tags form two levels: a root tag (no parent) and its sub-tags. A card carries at most one tag.
 * Tag lists are ordered by descending sort, newest first on ties; a new tag takes the highest sort
 * among its siblings plus one.
 *
 * Record times are ISO 8601 texts in UTC with milliseconds, e.g. "2026-12-15T10:55:11.123Z".
 */
#ifndef VELMORA_COMMON_H
#define VELMORA_COMMON_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(COMMON_BUILDING)
#define COMMON_API __declspec(dllexport)
#else
#define COMMON_API __declspec(dllimport)
#endif
#else
#define COMMON_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
#define COMMON_OK 1
#define COMMON_ERR_HANDLE (-1)   /* the database handle is not open */
#define COMMON_ERR_ARGUMENT (-2) /* a required argument is null or out of range */
#define COMMON_ERR_NOT_FOUND                                                                     \
  (-3)                           /* a record named by an argument does not exist (or is removed) \
                                  */
#define COMMON_ERR_REFUSED (-4)  /* the change would break a rule (e.g. a third tag level) */
#define COMMON_ERR_DATABASE (-5) /* SQLite reported an error (disk full, corrupt file, ...) */
#define COMMON_ERR_BUSY (-6)     /* the file stayed locked by another process */
#define COMMON_ERR_INTERNAL (-7) /* out of memory or another unexpected failure */

/* Card statuses with a fixed meaning. */
#define COMMON_STATUS_NORMAL 0
#define COMMON_STATUS_REMOVED (-1)
#define COMMON_STATUS_TEMPORARY (-3)
#define COMMON_STATUS_SYNCED 127

/* A byte payload. `size` repeats `length` (callers that fill a RawData write both). */
typedef struct RawData {
  const uint8_t* data; /* null: none */
  uint32_t length;
  uint32_t size;
} RawData;

/* One card. */
typedef struct CardRecord {
  const char* id;
  const char* app_id;      /* source application id, or null */
  const char* content;     /* the whole content text */
  const char* format;      /* format string; a trailing "&" marks a payload kept in a file */
  const RawData* data;     /* payload or null; with "&" the 16-byte key of the payload file */
  const char* hotkey;      /* hotkey text or null */
  const char* description; /* the card's title, or null */
  const char* extra_text;  /* kept for the UI, not interpreted */
  const char* source_url;  /* or null */
  uint32_t color;          /* ARGB, 0: none */
  int32_t sort;            /* in a tag view: the sort within the tag */
  int32_t status;
  uint32_t content_bytes; /* byte length of `content` */
  uint8_t reserved[8];    /* zero */
  const char* create_time;
  const char* update_time; /* or null */
  const char* notify_time; /* target date, or null */
} CardRecord;

/* One tag. */
typedef struct TagRecord {
  const char* id;
  const char* name;
  const char* extra_text; /* kept for the UI, not interpreted */
  const char* parent_id;  /* null for a root tag */
  uint32_t color;         /* ARGB, 0: none */
  int32_t sort;
  int32_t status;       /* negative: removed */
  uint8_t reserved[12]; /* zero */
  const char* create_time;
  const char* update_time; /* or null */
} TagRecord;

/* One source application. */
typedef struct AppRecord {
  const char* id;
  const char* name;    /* the name the host captured with the card */
  const char* path;    /* executable path, or null */
  const RawData* icon; /* icon image file bytes, or null */
  uint8_t reserved0[12];
  int32_t status; /* negative: removed */
  uint8_t reserved1[8];
  const char* create_time;
  const char* update_time; /* or null */
} AppRecord;

/* A tag and the cards (of those asked about) that carry it. */
typedef struct TagAssociation {
  TagRecord tag;
  const char* const* card_ids;
  uint32_t card_count;
  uint32_t padding;
} TagAssociation;

/* A list of texts; the caller allocates it zero-filled. */
typedef struct StringList {
  const char* const* items;
  uint32_t count;
  uint32_t padding;
} StringList;

/* Filter of a card page query; the caller allocates it zero-filled and owns everything in it. */
typedef struct CardListParam {
  const char* tag_id; /* null: cards of every tag; else the tag's and its sub-tags' cards */
  const void* reserved0;
  const char* keyword; /* null or empty: no keyword */
  const void* reserved1[2];
  const StringList* kinds;     /* format prefixes such as "text/"; a card matching any of them */
  const uint32_t* hotkey_only; /* points to 1: only cards with a hotkey */
} CardListParam;

typedef void (*CardRecordCallback)(const CardRecord* record, void* context);
typedef void (*CardListCallback)(const CardRecord* records, uint32_t count, uint32_t total,
                                 void* context);
typedef void (*TagRecordCallback)(const TagRecord* record, void* context);
typedef void (*TagListCallback)(const TagRecord* records, uint32_t count, uint32_t total,
                                void* context);
typedef void (*AppRecordCallback)(const AppRecord* record, void* context);
typedef void (*AppListCallback)(const AppRecord* records, uint32_t count, uint32_t total,
                                void* context);
typedef void (*TagAssociationListCallback)(const TagAssociation* records, uint32_t count,
                                           uint32_t total, void* context);

/* ---- Database ---------------------------------------------------------------------------- */

/* With a path: opens (creating when needed) the database file and answers a new non-zero handle,
 * or 0 when the file cannot be opened. With null: answers the most recently opened handle that is
 * still open, or 0 when none is. */
COMMON_API uint64_t open_database(const char* path);

/* Closes the handle; calls that are still running finish first on their own. Later calls with the
 * handle fail with COMMON_ERR_HANDLE. */
COMMON_API int32_t close_database(uint64_t db);

/* ---- Cards ------------------------------------------------------------------------------- */

/* A page of listed cards (status >= 0). `filter` may be null. A tag filter, the kinds (any of
 * them), the keyword and the hotkey flag combine with AND. The keyword matches case-insensitively
 * as a literal substring of the content or the title (no character is special), over every card.
 * Keywords of 3 or more characters use a trigram index; shorter ones (a CJK word is often 2) an
 * index of every character and pair of characters. Case folding covers ASCII, Latin-1, Latin
 * Extended-A, Greek and Cyrillic. A kind matches a format that starts with it (case-sensitive).
 * `limit` 0 means no limit. */
COMMON_API int32_t list_card(uint64_t db, const CardListParam* filter, uint32_t limit,
                             uint32_t offset, void* context, CardListCallback callback);

/* The cards of one status, oldest first (the create-card window appends new ones at the end). */
COMMON_API int32_t list_card_by_status(uint64_t db, int32_t status, uint32_t limit, uint32_t offset,
                                       void* context, CardListCallback callback);

/* Listed cards that carry a hotkey, in history order. */
COMMON_API int32_t list_hotkey_card(uint64_t db, uint32_t limit, uint32_t offset, void* context,
                                    CardListCallback callback);

/* One card (also a removed or temporary one); 0 and no callback when there is none. `reserved`
 * is ignored. */
COMMON_API int32_t card_by_id(uint64_t db, const char* id, const char* reserved, void* context,
                              CardRecordCallback callback);

/* Inserts a card and calls back with it (after the insertion is committed). `content` null is
 * stored as the empty text; `format` is required. The source application is found by its exact
 * name or created; an empty or null name gives no application. `status` null: 0. `sort` null:
 * the highest sort plus one. */
COMMON_API int32_t insert_card(uint64_t db, const char* content, const char* format,
                               const RawData* data, const char* description, const char* app_name,
                               const char* source_url, const char* extra_text,
                               const int32_t* status, const int32_t* sort, void* context,
                               CardRecordCallback callback);

/* Changes the given fields (null: unchanged), sets the update time to now (always later than the
 * previous one) and moves the card to the head of the history. With every field null this is a
 * "touch". `hotkey` "" clears the hotkey; `notify_time` is an ISO 8601 text ("" clears it). */
COMMON_API int32_t update_card(uint64_t db, const char* id, const char* content, const char* format,
                               const RawData* data, const char* hotkey, const char* description,
                               const char* extra_text, const char* source_url,
                               const uint32_t* color, const char* notify_time);

/* As update_card, but neither the update time nor the position changes. */
COMMON_API int32_t update_card_without_time(uint64_t db, const char* id, const char* content,
                                            const char* format, const RawData* data,
                                            const char* hotkey, const char* description,
                                            const char* extra_text, const char* source_url,
                                            const uint32_t* color, const char* notify_time);

COMMON_API int32_t change_card_status(uint64_t db, const char* id, int32_t status);

/* Sets the hotkey text; null or "" clears it. */
COMMON_API int32_t set_card_hotkey(uint64_t db, const char* id, const char* hotkey);

/* Sets the target date (milliseconds since the epoch); 0 clears it. */
COMMON_API int32_t set_card_notify_time(uint64_t db, const char* id, int64_t milliseconds);

/* Joins every card of `status`, oldest first, into one new ordinary text card (non-empty contents
 * joined by "\n"), put in `tag_id` when given, and deletes the joined cards, all in one
 * transaction; then calls back with the new card. COMMON_ERR_NOT_FOUND when there is no such card
 * or the tag is not a live tag. */
COMMON_API int32_t merge_card_by_status(uint64_t db, int32_t status, const char* tag_id,
                                        void* context, CardRecordCallback callback);

/* Deletes every card of that status. */
COMMON_API int32_t remove_card_by_status(uint64_t db, int32_t status);

/* Deletes one card; COMMON_ERR_NOT_FOUND when there is none. */
COMMON_API int32_t remove_card_by_id(uint64_t db, const char* id);

/* Marks one card removed (status -1); it is no longer listed. */
COMMON_API int32_t mark_card_removed(uint64_t db, const char* id);

/* Marks every listed card that carries no tag removed. `reserved` is ignored (pass 0). */
COMMON_API int32_t clean_untag_card(uint64_t db, int32_t reserved);

/* Sets the sorts of `count` cards: with a tag id, their sort within that tag (cards whose tag is
 * that tag or one of its sub-tags), else their history sort. Ids of cards that are gone (or not in
 * the tag) are skipped; the others change in one transaction. */
COMMON_API int32_t update_card_sort(uint64_t db, const char* const* ids, const int32_t* sorts,
                                    uint32_t count, const char* tag_id);

/* The card's sort within the tag (or one of the tag's sub-tags) it carries; 0 when the card does
 * not carry that tag or an argument is wrong. */
COMMON_API int32_t get_card_sort_in_tag(uint64_t db, const char* card_id, const char* tag_id);

/* Copies a card (no hotkey, no tag, status 0, the head of the history) and calls back with the
 * copy. */
COMMON_API int32_t duplicate_card(uint64_t db, const char* id, void* context,
                                  CardRecordCallback callback);

/* ---- Applications ------------------------------------------------------------------------ */

COMMON_API int32_t app_by_id(uint64_t db, const char* id, void* context,
                             AppRecordCallback callback);

/* The applications among `ids` that exist, in the order asked (unknown ids are skipped). */
COMMON_API int32_t list_app_by_ids(uint64_t db, const char* const* ids, uint32_t count,
                                   void* context, AppListCallback callback);

/* ---- Tags -------------------------------------------------------------------------------- */

/* Live root tags. `limit` 0: no limit. `keyword` (null: none) keeps the tags whose name holds it,
 * case-insensitively. */
COMMON_API int32_t list_root_tag(uint64_t db, uint32_t limit, uint32_t offset, const char* keyword,
                                 void* context, TagListCallback callback);

/* Live sub-tags of `parent_id`; with a null parent every live tag. Arguments as list_root_tag. */
COMMON_API int32_t list_tag(uint64_t db, const char* parent_id, uint32_t limit, uint32_t offset,
                            const char* keyword, void* context, TagListCallback callback);

/* The live tags among `ids`, in the order asked. Answers the number found (0: none). */
COMMON_API int32_t list_tag_by_ids(uint64_t db, const char* const* ids, uint32_t count,
                                   void* context, TagListCallback callback);

/* One tag (also a removed one, with its negative status); 0 when there is none. */
COMMON_API int32_t tag_by_id(uint64_t db, const char* id, void* context,
                             TagRecordCallback callback);

/* The tags the card carries (zero or one). */
COMMON_API int32_t list_card_tag(uint64_t db, const char* card_id, void* context,
                                 TagListCallback callback);

/* One association per live tag carried by the given cards, with those cards' ids in the order
 * asked; cards without a tag are left out. */
COMMON_API int32_t list_tag_association_by_cards(uint64_t db, const char* const* card_ids,
                                                 uint32_t count, void* context,
                                                 TagAssociationListCallback callback);

/* Creates a tag under `parent_id` (null: a root tag; else it must be a live root tag) and calls
 * back with it. `status` null: 0; `sort` null: the highest among its siblings plus one. */
COMMON_API int32_t insert_tag(uint64_t db, const char* name, const char* extra_text, uint32_t color,
                              const char* parent_id, const int32_t* status, const int32_t* sort,
                              void* context, TagRecordCallback callback);

/* Changes the given fields (null: unchanged) and the update time. `reserved` is ignored. */
COMMON_API int32_t update_tag(uint64_t db, const char* id, const char* name, const char* extra_text,
                              const uint32_t* color, const char* reserved);

COMMON_API int32_t change_tag_status(uint64_t db, const char* id, int32_t status);

/* Moves a tag under `parent_id` (a live root tag other than the tag itself), or makes it a root
 * tag when `parent_id` is null. A moved root tag's own sub-tags move along under the new parent,
 * so there is never a third level. */
COMMON_API int32_t change_tag_parent(uint64_t db, const char* tag_id, const char* parent_id);

/* Marks the tag and its sub-tags removed and takes them off every card. */
COMMON_API int32_t mark_tag_removed(uint64_t db, const char* id);

/* Sets the sorts of `count` tags in one transaction; ids of tags that are gone are skipped. */
COMMON_API int32_t update_tag_sort(uint64_t db, const char* const* ids, const int32_t* sorts,
                                   uint32_t count);

/* Gives the card the tag (replacing the one it had), or takes its tag off with a null tag id.
 * `sort` null: the head of the tag's view (and of its root tag's view). */
COMMON_API int32_t set_card_tag(uint64_t db, const char* card_id, const char* tag_id,
                                const int32_t* sort);

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(void*) == 8, "the record layouts are those of 64-bit targets");
#define COMMON_STATIC_ASSERT static_assert
#else
#define COMMON_STATIC_ASSERT _Static_assert
#endif

COMMON_STATIC_ASSERT(sizeof(RawData) == 16, "RawData size");
COMMON_STATIC_ASSERT(offsetof(RawData, data) == 0, "RawData.data");
COMMON_STATIC_ASSERT(offsetof(RawData, length) == 8, "RawData.length");
COMMON_STATIC_ASSERT(offsetof(RawData, size) == 12, "RawData.size");

COMMON_STATIC_ASSERT(sizeof(CardRecord) == 120, "CardRecord size");
COMMON_STATIC_ASSERT(offsetof(CardRecord, id) == 0, "CardRecord.id");
COMMON_STATIC_ASSERT(offsetof(CardRecord, app_id) == 8, "CardRecord.app_id");
COMMON_STATIC_ASSERT(offsetof(CardRecord, content) == 16, "CardRecord.content");
COMMON_STATIC_ASSERT(offsetof(CardRecord, format) == 24, "CardRecord.format");
COMMON_STATIC_ASSERT(offsetof(CardRecord, data) == 32, "CardRecord.data");
COMMON_STATIC_ASSERT(offsetof(CardRecord, hotkey) == 40, "CardRecord.hotkey");
COMMON_STATIC_ASSERT(offsetof(CardRecord, description) == 48, "CardRecord.description");
COMMON_STATIC_ASSERT(offsetof(CardRecord, extra_text) == 56, "CardRecord.extra_text");
COMMON_STATIC_ASSERT(offsetof(CardRecord, source_url) == 64, "CardRecord.source_url");
COMMON_STATIC_ASSERT(offsetof(CardRecord, color) == 72, "CardRecord.color");
COMMON_STATIC_ASSERT(offsetof(CardRecord, sort) == 76, "CardRecord.sort");
COMMON_STATIC_ASSERT(offsetof(CardRecord, status) == 80, "CardRecord.status");
COMMON_STATIC_ASSERT(offsetof(CardRecord, content_bytes) == 84, "CardRecord gap");
COMMON_STATIC_ASSERT(offsetof(CardRecord, create_time) == 96, "CardRecord.create_time");
COMMON_STATIC_ASSERT(offsetof(CardRecord, update_time) == 104, "CardRecord.update_time");
COMMON_STATIC_ASSERT(offsetof(CardRecord, notify_time) == 112, "CardRecord.notify_time");

COMMON_STATIC_ASSERT(sizeof(TagRecord) == 72, "TagRecord size");
COMMON_STATIC_ASSERT(offsetof(TagRecord, id) == 0, "TagRecord.id");
COMMON_STATIC_ASSERT(offsetof(TagRecord, name) == 8, "TagRecord.name");
COMMON_STATIC_ASSERT(offsetof(TagRecord, extra_text) == 16, "TagRecord.extra_text");
COMMON_STATIC_ASSERT(offsetof(TagRecord, parent_id) == 24, "TagRecord.parent_id");
COMMON_STATIC_ASSERT(offsetof(TagRecord, color) == 32, "TagRecord.color");
COMMON_STATIC_ASSERT(offsetof(TagRecord, sort) == 36, "TagRecord.sort");
COMMON_STATIC_ASSERT(offsetof(TagRecord, status) == 40, "TagRecord.status");
COMMON_STATIC_ASSERT(offsetof(TagRecord, reserved) == 44, "TagRecord gap");
COMMON_STATIC_ASSERT(offsetof(TagRecord, create_time) == 56, "TagRecord.create_time");
COMMON_STATIC_ASSERT(offsetof(TagRecord, update_time) == 64, "TagRecord.update_time");

COMMON_STATIC_ASSERT(sizeof(AppRecord) == 72, "AppRecord size");
COMMON_STATIC_ASSERT(offsetof(AppRecord, id) == 0, "AppRecord.id");
COMMON_STATIC_ASSERT(offsetof(AppRecord, name) == 8, "AppRecord.name");
COMMON_STATIC_ASSERT(offsetof(AppRecord, path) == 16, "AppRecord.path");
COMMON_STATIC_ASSERT(offsetof(AppRecord, icon) == 24, "AppRecord.icon");
COMMON_STATIC_ASSERT(offsetof(AppRecord, reserved0) == 32, "AppRecord gap");
COMMON_STATIC_ASSERT(offsetof(AppRecord, status) == 44, "AppRecord.status");
COMMON_STATIC_ASSERT(offsetof(AppRecord, reserved1) == 48, "AppRecord gap");
COMMON_STATIC_ASSERT(offsetof(AppRecord, create_time) == 56, "AppRecord.create_time");
COMMON_STATIC_ASSERT(offsetof(AppRecord, update_time) == 64, "AppRecord.update_time");

COMMON_STATIC_ASSERT(sizeof(TagAssociation) == 88, "TagAssociation size");
COMMON_STATIC_ASSERT(offsetof(TagAssociation, tag) == 0, "TagAssociation.tag");
COMMON_STATIC_ASSERT(offsetof(TagAssociation, card_ids) == 72, "TagAssociation.card_ids");
COMMON_STATIC_ASSERT(offsetof(TagAssociation, card_count) == 80, "TagAssociation.card_count");

COMMON_STATIC_ASSERT(sizeof(StringList) == 16, "StringList size");
COMMON_STATIC_ASSERT(offsetof(StringList, items) == 0, "StringList.items");
COMMON_STATIC_ASSERT(offsetof(StringList, count) == 8, "StringList.count");

COMMON_STATIC_ASSERT(sizeof(CardListParam) == 56, "CardListParam size");
COMMON_STATIC_ASSERT(offsetof(CardListParam, tag_id) == 0, "CardListParam.tag_id");
COMMON_STATIC_ASSERT(offsetof(CardListParam, keyword) == 16, "CardListParam.keyword");
COMMON_STATIC_ASSERT(offsetof(CardListParam, kinds) == 40, "CardListParam.kinds");
COMMON_STATIC_ASSERT(offsetof(CardListParam, hotkey_only) == 48, "CardListParam.hotkey_only");

#undef COMMON_STATIC_ASSERT

#if defined(__has_include)
#if __has_include("velmora/sync.h")
#include "velmora/sync.h"
#endif
#if __has_include("velmora/update.h")
#include "velmora/update.h"
#endif
#endif

#endif /* VELMORA_COMMON_H */
