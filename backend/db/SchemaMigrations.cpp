#include "backend/db/SchemaMigrations.h"

namespace backend {

const std::vector<Migration>& schemaMigrations()
{
    static const std::vector<Migration> steps {
        { 1, "master data",
            {
                "CREATE TABLE app_settings (setting_key VARCHAR(50) PRIMARY KEY, setting_value TEXT NOT NULL)",
                "CREATE TABLE data_statuses (status_key VARCHAR(30) NOT NULL, status_id INTEGER NOT NULL,"
                " status_name VARCHAR(50) NOT NULL, PRIMARY KEY (status_key, status_id))",
                "CREATE TABLE tr_codes (tr_code VARCHAR(10) PRIMARY KEY, tr_name VARCHAR(50) NOT NULL,"
                " group_code VARCHAR(10), sort_no INTEGER NOT NULL DEFAULT 0)",
                "CREATE TABLE auth_types (auth_type_id INTEGER PRIMARY KEY, auth_type_name VARCHAR(20) NOT NULL)",
                "CREATE TABLE currencies (curr_id @pk, curr_code VARCHAR(10) NOT NULL UNIQUE,"
                " curr_name VARCHAR(50) NOT NULL)",
                "CREATE TABLE uoms (uom_id @pk, uom_name VARCHAR(50) NOT NULL UNIQUE)",
                "CREATE TABLE items (item_id @pk, item_code VARCHAR(30) NOT NULL UNIQUE, item_name VARCHAR(255) NOT "
                "NULL,"
                " item_spec TEXT, uom_id @ref NOT NULL REFERENCES uoms (uom_id))",
                "CREATE TABLE locations (loc_id @pk, loc_name VARCHAR(255) NOT NULL, loc_desc VARCHAR(255))",
                "CREATE TABLE vendors (vendor_id @pk, partner_code VARCHAR(50) NOT NULL UNIQUE,"
                " partner_name VARCHAR(150) NOT NULL, address TEXT, contact_name VARCHAR(150),"
                " contact_email VARCHAR(150), contact_phone VARCHAR(50))",
                "CREATE TABLE projects (cc_prj_id @pk, cc_prj_no VARCHAR(30) NOT NULL UNIQUE, prj_name TEXT NOT NULL,"
                " cust_name VARCHAR(100))",
                "CREATE TABLE job_positions (job_pos_id @pk, job_pos_name VARCHAR(150) NOT NULL)",
                "CREATE TABLE org_units (org_id @pk, org_name VARCHAR(150) NOT NULL)",
                "CREATE TABLE employees (emp_id @pk, emp_no VARCHAR(30) NOT NULL UNIQUE, emp_name VARCHAR(150) NOT "
                "NULL,"
                " job_pos_id @ref REFERENCES job_positions (job_pos_id), org_id @ref REFERENCES org_units (org_id),"
                " is_active @bool NOT NULL DEFAULT TRUE)",
                "CREATE TABLE users (user_id @pk, user_name VARCHAR(50) NOT NULL UNIQUE, full_name VARCHAR(150) NOT "
                "NULL,"
                " password_hash VARCHAR(255) NOT NULL, is_admin @bool NOT NULL DEFAULT FALSE,"
                " emp_id @ref REFERENCES employees (emp_id), is_active @bool NOT NULL DEFAULT TRUE)",
            } },
        { 2, "purchase orders",
            {
                "CREATE TABLE purchase_orders (po_id @pk, po_no VARCHAR(30) NOT NULL UNIQUE, po_date @dt NOT NULL,"
                " po_rev INTEGER NOT NULL DEFAULT 0, tr_code VARCHAR(10) NOT NULL REFERENCES tr_codes (tr_code),"
                " po_type VARCHAR(20), vendor_id @ref NOT NULL REFERENCES vendors (vendor_id),"
                " cc_prj_id @ref REFERENCES projects (cc_prj_id), delv_loc_id @ref REFERENCES locations (loc_id),"
                " delv_date @dt, curr_id @ref REFERENCES currencies (curr_id), ex_rate @real NOT NULL DEFAULT 1,"
                " vdr_quote_no VARCHAR(30), data_status INTEGER NOT NULL, remarks VARCHAR(100))",
                "CREATE TABLE po_details (po_det_id @pk, po_id @ref NOT NULL REFERENCES purchase_orders (po_id),"
                " item_id @ref NOT NULL REFERENCES items (item_id), item_spec TEXT,"
                " uom_id @ref NOT NULL REFERENCES uoms (uom_id), qty @real NOT NULL, unit_price @money NOT NULL,"
                " delv_date @dt, remarks VARCHAR(100))",
                "CREATE INDEX po_details_po ON po_details (po_id)",
            } },
        { 3, "authorization chains",
            {
                "CREATE TABLE tr_auth_default (tr_auth_def_id @pk, tr_code VARCHAR(10) NOT NULL REFERENCES tr_codes "
                "(tr_code),"
                " cc_prj_id @ref NOT NULL REFERENCES projects (cc_prj_id), seq_no INTEGER NOT NULL,"
                " auth_type_id INTEGER NOT NULL REFERENCES auth_types (auth_type_id),"
                " user_id @ref NOT NULL REFERENCES users (user_id), emp_id @ref REFERENCES employees (emp_id),"
                " job_pos_id @ref REFERENCES job_positions (job_pos_id), org_id @ref REFERENCES org_units (org_id),"
                " tr_group_id VARCHAR(5), menu_id INTEGER, is_active @bool NOT NULL DEFAULT TRUE,"
                " UNIQUE (tr_code, cc_prj_id, seq_no))",
            } },
        { 4, "goods receipt notes",
            {
                "CREATE TABLE grn (grn_id @pk, grn_no VARCHAR(255) NOT NULL UNIQUE, grn_date @dt NOT NULL,"
                " tr_code VARCHAR(10) NOT NULL, cc_prj_id @ref REFERENCES projects (cc_prj_id),"
                " po_id @ref NOT NULL REFERENCES purchase_orders (po_id), delv_loc_id @ref REFERENCES locations "
                "(loc_id),"
                " delv_date @dt, delv_note_no VARCHAR(30), received_by @ref REFERENCES employees (emp_id),"
                " curr_id @ref REFERENCES currencies (curr_id), ex_rate @real, sub_total @money NOT NULL DEFAULT 0,"
                " vat_perc @real, vat_value @money NOT NULL DEFAULT 0, grand_total @money NOT NULL DEFAULT 0,"
                " data_status INTEGER NOT NULL, notes TEXT, inspect_no VARCHAR(30), inspect_notes TEXT,"
                " inspect_date @ts, user_ins @ref NOT NULL REFERENCES users (user_id), date_ins @ts NOT NULL,"
                " user_upd @ref REFERENCES users (user_id), date_upd @ts NOT NULL, is_del @bool NOT NULL DEFAULT FALSE,"
                " user_del @ref REFERENCES users (user_id), date_del @ts)",
                "CREATE INDEX grn_list ON grn (is_del, grn_date)",
                "CREATE INDEX grn_po ON grn (po_id)",
                "CREATE TABLE grn_det (grn_det_id @pk, grn_id @ref NOT NULL REFERENCES grn (grn_id),"
                " po_det_id @ref NOT NULL REFERENCES po_details (po_det_id), item_id @ref NOT NULL REFERENCES items "
                "(item_id),"
                " item_name VARCHAR(255) NOT NULL, item_spec TEXT, uom_id @ref NOT NULL REFERENCES uoms (uom_id),"
                " unit_price @money NOT NULL, qty_received @real NOT NULL DEFAULT 0, qty_rejected @real NOT NULL "
                "DEFAULT 0,"
                " qty_accepted @real NOT NULL DEFAULT 0, total @money NOT NULL DEFAULT 0, prod_no VARCHAR(255),"
                " expiry_date @dt, item_status VARCHAR(10), inspect_remarks TEXT)",
                "CREATE INDEX grn_det_grn ON grn_det (grn_id)",
                "CREATE INDEX grn_det_po_det ON grn_det (po_det_id)",
                "CREATE TABLE tr_auth (tr_auth_id @pk, tr_ref_id @ref NOT NULL, tr_no VARCHAR(30),"
                " rev_no INTEGER NOT NULL DEFAULT 0, tr_code VARCHAR(10) NOT NULL, tr_group_id VARCHAR(5),"
                " auth_type_id INTEGER NOT NULL REFERENCES auth_types (auth_type_id),"
                " user_id @ref REFERENCES users (user_id), emp_id @ref REFERENCES employees (emp_id), job_pos_id @ref,"
                " org_id @ref, is_default @bool NOT NULL DEFAULT FALSE, seq_no INTEGER NOT NULL,"
                " auth_status INTEGER NOT NULL DEFAULT 0, auth_user @ref REFERENCES users (user_id), auth_date @ts,"
                " auth_code VARCHAR(255), auth_comment VARCHAR(255), menu_id INTEGER,"
                " is_active @bool NOT NULL DEFAULT TRUE, notif_id @ref)",
                "CREATE INDEX tr_auth_ref ON tr_auth (tr_code, tr_ref_id)",
                "CREATE TABLE doc_counters (counter_key VARCHAR(30) PRIMARY KEY, last_no @ref NOT NULL)",
            } },
        { 5, "replayed creates",
            {
                "CREATE TABLE idempotency_keys (user_id @ref NOT NULL, idem_key VARCHAR(200) NOT NULL,"
                " fingerprint VARCHAR(64) NOT NULL, status_code INTEGER, response_body TEXT, created_at @ts NOT NULL,"
                " PRIMARY KEY (user_id, idem_key))",
                "CREATE INDEX idempotency_age ON idempotency_keys (created_at)",
            } },
        { 6, "reference data",
            {
                "INSERT INTO data_statuses (status_key, status_id, status_name) VALUES"
                " ('grn_status', 1, 'Open'), ('grn_status', 2, 'Released'), ('grn_status', 3, 'In Inspection'),"
                " ('grn_status', 4, 'Inspected'), ('grn_status', 5, 'Reviewed'), ('grn_status', 6, 'Approved'),"
                " ('grn_status', 7, 'Rejected'),"
                " ('auth_status', 0, 'Waiting'), ('auth_status', 1, 'Approved'), ('auth_status', 2, 'Rejected'),"
                " ('receipt_status', 0, 'Not Received'), ('receipt_status', 1, 'Partly Received'),"
                " ('receipt_status', 2, 'Fully Received')",
                "INSERT INTO auth_types (auth_type_id, auth_type_name) VALUES"
                " (1, 'Inspection'), (2, 'Review'), (3, 'Approval')",
                "INSERT INTO tr_codes (tr_code, tr_name, group_code, sort_no) VALUES"
                " ('GRN', 'Goods Receipt Note', NULL, 0), ('All', 'All', 'GRN', 0),"
                " ('PO', 'Purchase Order', 'GRN', 1), ('WO', 'Work Order', 'GRN', 2)",
            } },
        { 7, "note list in its own order",
            {
                // The list pages by date and id, newest first, straight off this index.
                "DROP INDEX grn_list",
                "CREATE INDEX grn_list ON grn (is_del, grn_date, grn_id)",
            } },
        { 8, "user roles",
            {
                // Who may open and release notes besides an administrator: "clerk".
                "ALTER TABLE users ADD COLUMN user_role VARCHAR(20) NOT NULL DEFAULT ''",
                // Until now whoever made notes also opened and released them: they keep doing so.
                "UPDATE users SET user_role = 'clerk' WHERE is_active = TRUE AND user_id IN (SELECT user_ins FROM grn)",
            } },
        { 9, "note lists at a site's size",
            {
                // Each filter of the list screen reads its page in list order off one of these.
                "CREATE INDEX grn_list_status ON grn (is_del, data_status, grn_date, grn_id)",
                "CREATE INDEX grn_list_project ON grn (is_del, cc_prj_id, grn_date, grn_id)",
                "CREATE INDEX grn_list_project_status ON grn (is_del, cc_prj_id, data_status, grn_date, grn_id)",
                "CREATE INDEX purchase_orders_vendor ON purchase_orders (vendor_id)",
                // Live notes per project (0 = none) and status, kept by triggers in every write,
                // so a list filtered by those alone is counted without visiting its notes.
                "CREATE TABLE grn_list_counts (cc_prj_id @ref NOT NULL, data_status INTEGER NOT NULL,"
                " notes @ref NOT NULL, PRIMARY KEY (cc_prj_id, data_status))",
                "INSERT INTO grn_list_counts (cc_prj_id, data_status, notes)"
                " SELECT COALESCE(cc_prj_id, 0), data_status, COUNT(*) FROM grn WHERE is_del = FALSE"
                " GROUP BY COALESCE(cc_prj_id, 0), data_status",
            },
            {
                // Trigram indexes answer "contains" for texts of three characters or more, case
                // folded; they follow their tables through triggers.
                "CREATE VIRTUAL TABLE grn_no_search USING fts5(grn_no, content='grn', content_rowid='grn_id',"
                " tokenize='trigram')",
                "INSERT INTO grn_no_search (grn_no_search) VALUES ('rebuild')",
                "CREATE TRIGGER grn_no_search_insert AFTER INSERT ON grn BEGIN"
                " INSERT INTO grn_no_search (rowid, grn_no) VALUES (new.grn_id, new.grn_no); END",
                "CREATE TRIGGER grn_no_search_update AFTER UPDATE OF grn_no ON grn BEGIN"
                " INSERT INTO grn_no_search (grn_no_search, rowid, grn_no) VALUES ('delete', old.grn_id, old.grn_no);"
                " INSERT INTO grn_no_search (rowid, grn_no) VALUES (new.grn_id, new.grn_no); END",
                "CREATE TRIGGER grn_no_search_delete AFTER DELETE ON grn BEGIN"
                " INSERT INTO grn_no_search (grn_no_search, rowid, grn_no) VALUES ('delete', old.grn_id, old.grn_no);"
                " END",
                "CREATE VIRTUAL TABLE po_no_search USING fts5(po_no, content='purchase_orders', content_rowid='po_id',"
                " tokenize='trigram')",
                "INSERT INTO po_no_search (po_no_search) VALUES ('rebuild')",
                "CREATE TRIGGER po_no_search_insert AFTER INSERT ON purchase_orders BEGIN"
                " INSERT INTO po_no_search (rowid, po_no) VALUES (new.po_id, new.po_no); END",
                "CREATE TRIGGER po_no_search_update AFTER UPDATE OF po_no ON purchase_orders BEGIN"
                " INSERT INTO po_no_search (po_no_search, rowid, po_no) VALUES ('delete', old.po_id, old.po_no);"
                " INSERT INTO po_no_search (rowid, po_no) VALUES (new.po_id, new.po_no); END",
                "CREATE TRIGGER po_no_search_delete AFTER DELETE ON purchase_orders BEGIN"
                " INSERT INTO po_no_search (po_no_search, rowid, po_no) VALUES ('delete', old.po_id, old.po_no); END",
                "CREATE VIRTUAL TABLE vendor_name_search USING fts5(partner_name, content='vendors',"
                " content_rowid='vendor_id', tokenize='trigram')",
                "INSERT INTO vendor_name_search (vendor_name_search) VALUES ('rebuild')",
                "CREATE TRIGGER vendor_name_search_insert AFTER INSERT ON vendors BEGIN"
                " INSERT INTO vendor_name_search (rowid, partner_name) VALUES (new.vendor_id, new.partner_name); END",
                "CREATE TRIGGER vendor_name_search_update AFTER UPDATE OF partner_name ON vendors BEGIN"
                " INSERT INTO vendor_name_search (vendor_name_search, rowid, partner_name)"
                " VALUES ('delete', old.vendor_id, old.partner_name);"
                " INSERT INTO vendor_name_search (rowid, partner_name) VALUES (new.vendor_id, new.partner_name); END",
                "CREATE TRIGGER vendor_name_search_delete AFTER DELETE ON vendors BEGIN"
                " INSERT INTO vendor_name_search (vendor_name_search, rowid, partner_name)"
                " VALUES ('delete', old.vendor_id, old.partner_name); END",
                "CREATE TRIGGER grn_list_counts_insert AFTER INSERT ON grn WHEN new.is_del = FALSE BEGIN"
                " INSERT INTO grn_list_counts (cc_prj_id, data_status, notes)"
                " VALUES (COALESCE(new.cc_prj_id, 0), new.data_status, 1)"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = notes + 1; END",
                "CREATE TRIGGER grn_list_counts_update AFTER UPDATE OF cc_prj_id, data_status, is_del ON grn BEGIN"
                " UPDATE grn_list_counts SET notes = notes - 1 WHERE old.is_del = FALSE"
                " AND cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status;"
                " INSERT INTO grn_list_counts (cc_prj_id, data_status, notes)"
                " SELECT COALESCE(new.cc_prj_id, 0), new.data_status, 1 WHERE new.is_del = FALSE"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = notes + 1; END",
                "CREATE TRIGGER grn_list_counts_delete AFTER DELETE ON grn WHEN old.is_del = FALSE BEGIN"
                " UPDATE grn_list_counts SET notes = notes - 1"
                " WHERE cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status; END",
            },
            {
                "CREATE EXTENSION IF NOT EXISTS pg_trgm",
                "CREATE INDEX grn_no_search ON grn USING gin (lower(grn_no) gin_trgm_ops)",
                "CREATE INDEX po_no_search ON purchase_orders USING gin (lower(po_no) gin_trgm_ops)",
                "CREATE INDEX vendor_name_search ON vendors USING gin (lower(partner_name) gin_trgm_ops)",
                // Once per statement, from the rows it changed: a bulk write touches each count
                // once, and the counts are changed in key order, so two writers meeting on the
                // same two counts from opposite sides cannot deadlock.
                "CREATE FUNCTION grn_list_counts_follow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF TG_OP = 'INSERT' THEN"
                " INSERT INTO grn_list_counts AS c (cc_prj_id, data_status, notes)"
                " SELECT COALESCE(cc_prj_id, 0), data_status, COUNT(*) FROM new_notes WHERE NOT is_del"
                " GROUP BY 1, 2 ORDER BY 1, 2"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " ELSIF TG_OP = 'DELETE' THEN"
                " INSERT INTO grn_list_counts AS c (cc_prj_id, data_status, notes)"
                " SELECT COALESCE(cc_prj_id, 0), data_status, -COUNT(*) FROM old_notes WHERE NOT is_del"
                " GROUP BY 1, 2 ORDER BY 1, 2"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " ELSE"
                " INSERT INTO grn_list_counts AS c (cc_prj_id, data_status, notes)"
                " SELECT prj, st, SUM(n) FROM (SELECT COALESCE(cc_prj_id, 0) AS prj, data_status AS st, -1 AS n"
                " FROM old_notes WHERE NOT is_del"
                " UNION ALL SELECT COALESCE(cc_prj_id, 0), data_status, 1 FROM new_notes WHERE NOT is_del) changes"
                " GROUP BY prj, st HAVING SUM(n) <> 0 ORDER BY prj, st"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " END IF; RETURN NULL; END $$",
                "CREATE TRIGGER grn_list_counts_insert AFTER INSERT ON grn REFERENCING NEW TABLE AS new_notes"
                " FOR EACH STATEMENT EXECUTE FUNCTION grn_list_counts_follow()",
                "CREATE TRIGGER grn_list_counts_update AFTER UPDATE ON grn REFERENCING OLD TABLE AS old_notes"
                " NEW TABLE AS new_notes FOR EACH STATEMENT EXECUTE FUNCTION grn_list_counts_follow()",
                "CREATE TRIGGER grn_list_counts_delete AFTER DELETE ON grn REFERENCING OLD TABLE AS old_notes"
                " FOR EACH STATEMENT EXECUTE FUNCTION grn_list_counts_follow()",
            } },
        { 10, "receipt status at a site's size",
            {
                // Order lines per project (0 = none) and order status, kept by triggers, so the
                // receipt status list of every approved order is counted without visiting lines.
                "CREATE TABLE po_line_counts (cc_prj_id @ref NOT NULL, data_status INTEGER NOT NULL,"
                " lines @ref NOT NULL, PRIMARY KEY (cc_prj_id, data_status))",
                "INSERT INTO po_line_counts (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(po.cc_prj_id, 0), po.data_status, COUNT(*) FROM po_details d"
                " JOIN purchase_orders po ON po.po_id = d.po_id GROUP BY COALESCE(po.cc_prj_id, 0), po.data_status",
            },
            {
                "CREATE TRIGGER po_line_counts_insert AFTER INSERT ON po_details BEGIN"
                " INSERT INTO po_line_counts (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(cc_prj_id, 0), data_status, 1 FROM purchase_orders WHERE po_id = new.po_id"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = lines + 1; END",
                "CREATE TRIGGER po_line_counts_delete AFTER DELETE ON po_details BEGIN"
                " UPDATE po_line_counts SET lines = lines - 1 WHERE (cc_prj_id, data_status) ="
                " (SELECT COALESCE(cc_prj_id, 0), data_status FROM purchase_orders WHERE po_id = old.po_id); END",
                "CREATE TRIGGER po_line_counts_move AFTER UPDATE OF po_id ON po_details BEGIN"
                " UPDATE po_line_counts SET lines = lines - 1 WHERE (cc_prj_id, data_status) ="
                " (SELECT COALESCE(cc_prj_id, 0), data_status FROM purchase_orders WHERE po_id = old.po_id);"
                " INSERT INTO po_line_counts (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(cc_prj_id, 0), data_status, 1 FROM purchase_orders WHERE po_id = new.po_id"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = lines + 1; END",
                "CREATE TRIGGER po_line_counts_order AFTER UPDATE OF cc_prj_id, data_status ON purchase_orders BEGIN"
                " UPDATE po_line_counts SET lines = lines - (SELECT COUNT(*) FROM po_details WHERE po_id = old.po_id)"
                " WHERE cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status;"
                " INSERT INTO po_line_counts (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(new.cc_prj_id, 0), new.data_status, COUNT(*) FROM po_details WHERE po_id = new.po_id"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = lines + excluded.lines; END",
            },
            {
                // As the note counts: once per statement, in key order.
                "CREATE FUNCTION po_line_counts_follow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF TG_TABLE_NAME = 'po_details' AND TG_OP = 'INSERT' THEN"
                " INSERT INTO po_line_counts AS c (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(po.cc_prj_id, 0), po.data_status, COUNT(*) FROM new_lines d"
                " JOIN purchase_orders po ON po.po_id = d.po_id GROUP BY 1, 2 ORDER BY 1, 2"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = c.lines + excluded.lines;"
                " ELSIF TG_TABLE_NAME = 'po_details' AND TG_OP = 'DELETE' THEN"
                " INSERT INTO po_line_counts AS c (cc_prj_id, data_status, lines)"
                " SELECT COALESCE(po.cc_prj_id, 0), po.data_status, -COUNT(*) FROM old_lines d"
                " JOIN purchase_orders po ON po.po_id = d.po_id GROUP BY 1, 2 ORDER BY 1, 2"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = c.lines + excluded.lines;"
                " ELSIF TG_TABLE_NAME = 'po_details' THEN"
                " INSERT INTO po_line_counts AS c (cc_prj_id, data_status, lines)"
                " SELECT prj, st, SUM(n) FROM (SELECT COALESCE(po.cc_prj_id, 0) AS prj, po.data_status AS st, -1 AS n"
                " FROM old_lines d JOIN purchase_orders po ON po.po_id = d.po_id"
                " UNION ALL SELECT COALESCE(po.cc_prj_id, 0), po.data_status, 1 FROM new_lines d"
                " JOIN purchase_orders po ON po.po_id = d.po_id) changes"
                " GROUP BY prj, st HAVING SUM(n) <> 0 ORDER BY prj, st"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = c.lines + excluded.lines;"
                " ELSE"
                " INSERT INTO po_line_counts AS c (cc_prj_id, data_status, lines)"
                " SELECT prj, st, SUM(n) FROM (SELECT COALESCE(o.cc_prj_id, 0) AS prj, o.data_status AS st,"
                " -COUNT(d.po_det_id) AS n FROM old_orders o JOIN po_details d ON d.po_id = o.po_id GROUP BY 1, 2"
                " UNION ALL SELECT COALESCE(o.cc_prj_id, 0), o.data_status, COUNT(d.po_det_id) FROM new_orders o"
                " JOIN po_details d ON d.po_id = o.po_id GROUP BY 1, 2) changes"
                " GROUP BY prj, st HAVING SUM(n) <> 0 ORDER BY prj, st"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET lines = c.lines + excluded.lines;"
                " END IF; RETURN NULL; END $$",
                "CREATE TRIGGER po_line_counts_insert AFTER INSERT ON po_details REFERENCING NEW TABLE AS new_lines"
                " FOR EACH STATEMENT EXECUTE FUNCTION po_line_counts_follow()",
                "CREATE TRIGGER po_line_counts_update AFTER UPDATE ON po_details REFERENCING OLD TABLE AS old_lines"
                " NEW TABLE AS new_lines FOR EACH STATEMENT EXECUTE FUNCTION po_line_counts_follow()",
                "CREATE TRIGGER po_line_counts_delete AFTER DELETE ON po_details REFERENCING OLD TABLE AS old_lines"
                " FOR EACH STATEMENT EXECUTE FUNCTION po_line_counts_follow()",
                "CREATE TRIGGER po_line_counts_order AFTER UPDATE ON purchase_orders REFERENCING OLD TABLE AS"
                " old_orders NEW TABLE AS new_orders FOR EACH STATEMENT EXECUTE FUNCTION po_line_counts_follow()",
            } },
        { 11, "failed logins",
            {
                // Times are milliseconds since the epoch; a subject is "user:<name>" or "addr:<address>".
                "CREATE TABLE login_throttle (subject VARCHAR(300) PRIMARY KEY, failures INTEGER NOT NULL,"
                " last_failure BIGINT NOT NULL, blocked_until BIGINT NOT NULL)",
            } },
        { 12, "quicker creates and edits",
            {
                // What an order line has received is summed from this index alone (the
                // over-receipt check of every create and update, the lines left to receive);
                // it starts with the order line, so the one it replaces is redundant.
                "CREATE INDEX grn_det_received ON grn_det (po_det_id, grn_id, qty_received)",
                "DROP INDEX grn_det_po_det",
            },
            {
                // An edit writes the note's project back unchanged; only a real move of a
                // note between counts touches them (PostgreSQL's statement trigger already
                // skips changes that add up to nothing).
                "DROP TRIGGER grn_list_counts_update",
                "CREATE TRIGGER grn_list_counts_update AFTER UPDATE OF cc_prj_id, data_status, is_del ON grn"
                " WHEN old.cc_prj_id IS NOT new.cc_prj_id OR old.data_status <> new.data_status"
                " OR old.is_del <> new.is_del BEGIN"
                " UPDATE grn_list_counts SET notes = notes - 1 WHERE old.is_del = FALSE"
                " AND cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status;"
                " INSERT INTO grn_list_counts (cc_prj_id, data_status, notes)"
                " SELECT COALESCE(new.cc_prj_id, 0), new.data_status, 1 WHERE new.is_del = FALSE"
                " ON CONFLICT (cc_prj_id, data_status) DO UPDATE SET notes = notes + 1; END",
            } },
        { 13, "sessions",
            {
                // Shared by every backend on the database. Only the token's SHA-256 (hex) is
                // kept; times are milliseconds since the epoch.
                "CREATE TABLE sessions (token_digest VARCHAR(64) PRIMARY KEY,"
                " user_id @ref NOT NULL REFERENCES users (user_id) ON DELETE CASCADE,"
                " created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
                "CREATE INDEX sessions_expiry ON sessions (expires_at)",
            } },
        { 14, "receipt status search by key",
            {
                // The status list's search finds orders, projects and items first and
                // reaches their lines by these keys.
                "CREATE INDEX po_details_item ON po_details (item_id)",
                "CREATE INDEX purchase_orders_project ON purchase_orders (cc_prj_id)",
            } },
        { 15, "item barcodes",
            {
                // A GTIN as scanned (8, 12, 13 or 14 digits); a scan finds the item by it.
                "ALTER TABLE items ADD COLUMN barcode VARCHAR(14)",
                "CREATE INDEX items_barcode ON items (barcode)",
            } },
        { 16, "exact quantities", {},
            {
                // Quantities become counts of ten-thousandths, as money is: summed exactly,
                // each stored value rounded half to even to the four decimals of the wire.
                // A column's type is changed by a new column taking the old one's place;
                // the index over the received quantity goes with the column and comes back.
                "DROP INDEX grn_det_received",
                "UPDATE grn_det SET qty_received = qty_received * 10000, qty_rejected = qty_rejected * 10000",
                "UPDATE po_details SET qty = qty * 10000",
                "ALTER TABLE grn_det ADD COLUMN qty_received_units INTEGER NOT NULL DEFAULT 0",
                "ALTER TABLE grn_det ADD COLUMN qty_rejected_units INTEGER NOT NULL DEFAULT 0",
                "ALTER TABLE grn_det ADD COLUMN qty_accepted_units INTEGER NOT NULL DEFAULT 0",
                "ALTER TABLE po_details ADD COLUMN qty_units INTEGER NOT NULL DEFAULT 0",
                // round() takes a tie away from zero; an even one is taken back.
                "UPDATE grn_det SET qty_received_units = CAST(round(qty_received) AS INTEGER) - (qty_received - "
                "CAST(qty_received AS INTEGER) = 0.5 AND CAST(qty_received AS INTEGER) % 2 = 0),"
                " qty_rejected_units = CAST(round(qty_rejected) AS INTEGER) - (qty_rejected - CAST(qty_rejected AS "
                "INTEGER) = 0.5 AND CAST(qty_rejected AS INTEGER) % 2 = 0)",
                "UPDATE grn_det SET qty_accepted_units = qty_received_units - qty_rejected_units",
                "UPDATE po_details SET qty_units = CAST(round(qty) AS INTEGER) - (qty - CAST(qty AS INTEGER) = 0.5 AND "
                "CAST(qty AS INTEGER) % 2 = 0)",
                "ALTER TABLE grn_det DROP COLUMN qty_received",
                "ALTER TABLE grn_det DROP COLUMN qty_rejected",
                "ALTER TABLE grn_det DROP COLUMN qty_accepted",
                "ALTER TABLE po_details DROP COLUMN qty",
                "ALTER TABLE grn_det RENAME COLUMN qty_received_units TO qty_received",
                "ALTER TABLE grn_det RENAME COLUMN qty_rejected_units TO qty_rejected",
                "ALTER TABLE grn_det RENAME COLUMN qty_accepted_units TO qty_accepted",
                "ALTER TABLE po_details RENAME COLUMN qty_units TO qty",
                "CREATE INDEX grn_det_received ON grn_det (po_det_id, grn_id, qty_received)",
            },
            {
                // round() of a double rounds half to even (the C library's rint).
                "ALTER TABLE grn_det ALTER COLUMN qty_received TYPE BIGINT USING CAST(round(qty_received * 10000) AS"
                " BIGINT), ALTER COLUMN qty_rejected TYPE BIGINT USING CAST(round(qty_rejected * 10000) AS BIGINT),"
                " ALTER COLUMN qty_accepted TYPE BIGINT USING CAST(round(qty_received * 10000) - round(qty_rejected *"
                " 10000) AS BIGINT)",
                "ALTER TABLE po_details ALTER COLUMN qty TYPE BIGINT USING CAST(round(qty * 10000) AS BIGINT)",
            } },
        { 17, "imported orders and chains",
            {
                // An order line keeps its number within the order, by which an import finds it again.
                "ALTER TABLE po_details ADD COLUMN line_no INTEGER",
                "UPDATE po_details SET line_no = (SELECT COUNT(*) FROM po_details p WHERE p.po_id = po_details.po_id"
                " AND p.po_det_id <= po_details.po_det_id)",
                "CREATE INDEX po_details_line ON po_details (po_id, line_no)",
                "ALTER TABLE users ADD COLUMN last_login @ts",
            },
            {
                // A line written without its number takes the next of its order.
                "CREATE TRIGGER po_details_line_no AFTER INSERT ON po_details WHEN new.line_no IS NULL BEGIN"
                " UPDATE po_details SET line_no = (SELECT COALESCE(MAX(line_no), 0) + 1 FROM po_details"
                " WHERE po_id = new.po_id) WHERE po_det_id = new.po_det_id; END",
                // A chain's step names an employee; the user linked to the employee takes it,
                // so the step no longer needs a user of its own.
                "CREATE TABLE tr_auth_default_new (tr_auth_def_id @pk, tr_code VARCHAR(10) NOT NULL REFERENCES"
                " tr_codes (tr_code), cc_prj_id @ref NOT NULL REFERENCES projects (cc_prj_id), seq_no INTEGER NOT NULL,"
                " auth_type_id INTEGER NOT NULL REFERENCES auth_types (auth_type_id),"
                " user_id @ref REFERENCES users (user_id), emp_id @ref REFERENCES employees (emp_id),"
                " job_pos_id @ref REFERENCES job_positions (job_pos_id), org_id @ref REFERENCES org_units (org_id),"
                " tr_group_id VARCHAR(5), menu_id INTEGER, is_active @bool NOT NULL DEFAULT TRUE,"
                " UNIQUE (tr_code, cc_prj_id, seq_no))",
                "INSERT INTO tr_auth_default_new SELECT * FROM tr_auth_default",
                "DROP TABLE tr_auth_default",
                "ALTER TABLE tr_auth_default_new RENAME TO tr_auth_default",
            },
            {
                "CREATE FUNCTION po_details_line_no() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF NEW.line_no IS NULL THEN"
                " NEW.line_no := (SELECT COALESCE(MAX(line_no), 0) + 1 FROM po_details WHERE po_id = NEW.po_id);"
                " END IF; RETURN NEW; END $$",
                "CREATE TRIGGER po_details_line_no BEFORE INSERT ON po_details FOR EACH ROW"
                " EXECUTE FUNCTION po_details_line_no()",
                "ALTER TABLE tr_auth_default ALTER COLUMN user_id DROP NOT NULL",
            } },
        { 18, "note attachments",
            {
                // A note's pictures and PDFs, the bytes with them; the type as the bytes told it.
                "CREATE TABLE grn_attachments (attachment_id @pk, grn_id @ref NOT NULL REFERENCES grn (grn_id),"
                " file_name VARCHAR(255) NOT NULL, content_type VARCHAR(50) NOT NULL, size_bytes INTEGER NOT NULL,"
                " content @blob NOT NULL, user_ins @ref REFERENCES users (user_id), date_ins @ts NOT NULL)",
                "CREATE INDEX grn_attachments_note ON grn_attachments (grn_id, attachment_id)",
            } },
        { 19, "live notes per vendor",
            {
                // Live notes per vendor, project (0 = none) and status, kept by triggers in
                // every write, so a search finding vendors by name counts their notes without
                // visiting them.
                "CREATE TABLE grn_vendor_counts (vendor_id @ref NOT NULL, cc_prj_id @ref NOT NULL,"
                " data_status INTEGER NOT NULL, notes @ref NOT NULL, PRIMARY KEY (vendor_id, cc_prj_id, data_status))",
                "INSERT INTO grn_vendor_counts (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT po.vendor_id, COALESCE(g.cc_prj_id, 0), g.data_status, COUNT(*) FROM grn g"
                " JOIN purchase_orders po ON po.po_id = g.po_id WHERE g.is_del = FALSE"
                " GROUP BY po.vendor_id, COALESCE(g.cc_prj_id, 0), g.data_status",
            },
            {
                "CREATE TRIGGER grn_vendor_counts_insert AFTER INSERT ON grn WHEN new.is_del = FALSE BEGIN"
                " INSERT INTO grn_vendor_counts (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT vendor_id, COALESCE(new.cc_prj_id, 0), new.data_status, 1 FROM purchase_orders"
                " WHERE po_id = new.po_id"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = notes + 1; END",
                "CREATE TRIGGER grn_vendor_counts_update AFTER UPDATE OF po_id, cc_prj_id, data_status, is_del ON grn"
                " WHEN old.po_id <> new.po_id OR old.cc_prj_id IS NOT new.cc_prj_id"
                " OR old.data_status <> new.data_status OR old.is_del <> new.is_del BEGIN"
                " UPDATE grn_vendor_counts SET notes = notes - 1 WHERE old.is_del = FALSE"
                " AND vendor_id = (SELECT vendor_id FROM purchase_orders WHERE po_id = old.po_id)"
                " AND cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status;"
                " INSERT INTO grn_vendor_counts (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT vendor_id, COALESCE(new.cc_prj_id, 0), new.data_status, 1 FROM purchase_orders"
                " WHERE po_id = new.po_id AND new.is_del = FALSE"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = notes + 1; END",
                "CREATE TRIGGER grn_vendor_counts_delete AFTER DELETE ON grn WHEN old.is_del = FALSE BEGIN"
                " UPDATE grn_vendor_counts SET notes = notes - 1"
                " WHERE vendor_id = (SELECT vendor_id FROM purchase_orders WHERE po_id = old.po_id)"
                " AND cc_prj_id = COALESCE(old.cc_prj_id, 0) AND data_status = old.data_status; END",
                // An order given to another vendor takes its live notes along.
                "CREATE TRIGGER grn_vendor_counts_order AFTER UPDATE OF vendor_id ON purchase_orders"
                " WHEN old.vendor_id <> new.vendor_id BEGIN"
                " UPDATE grn_vendor_counts SET notes = notes - (SELECT COUNT(*) FROM grn g WHERE g.po_id = old.po_id"
                " AND g.is_del = FALSE AND COALESCE(g.cc_prj_id, 0) = grn_vendor_counts.cc_prj_id"
                " AND g.data_status = grn_vendor_counts.data_status) WHERE vendor_id = old.vendor_id;"
                " INSERT INTO grn_vendor_counts (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT new.vendor_id, COALESCE(cc_prj_id, 0), data_status, COUNT(*) FROM grn"
                " WHERE po_id = new.po_id AND is_del = FALSE GROUP BY COALESCE(cc_prj_id, 0), data_status"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = notes + excluded.notes; END",
            },
            {
                // Once per statement, from the rows it changed, in key order (as the list's
                // counts are kept).
                "CREATE FUNCTION grn_vendor_counts_follow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF TG_OP = 'INSERT' THEN"
                " INSERT INTO grn_vendor_counts AS c (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT po.vendor_id, COALESCE(n.cc_prj_id, 0), n.data_status, COUNT(*) FROM new_notes n"
                " JOIN purchase_orders po ON po.po_id = n.po_id WHERE NOT n.is_del"
                " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " ELSIF TG_OP = 'DELETE' THEN"
                " INSERT INTO grn_vendor_counts AS c (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT po.vendor_id, COALESCE(o.cc_prj_id, 0), o.data_status, -COUNT(*) FROM old_notes o"
                " JOIN purchase_orders po ON po.po_id = o.po_id WHERE NOT o.is_del"
                " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " ELSE"
                " INSERT INTO grn_vendor_counts AS c (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT vdr, prj, st, SUM(n) FROM (SELECT po.vendor_id AS vdr, COALESCE(o.cc_prj_id, 0) AS prj,"
                " o.data_status AS st, -1 AS n FROM old_notes o JOIN purchase_orders po ON po.po_id = o.po_id"
                " WHERE NOT o.is_del"
                " UNION ALL SELECT po.vendor_id, COALESCE(n.cc_prj_id, 0), n.data_status, 1 FROM new_notes n"
                " JOIN purchase_orders po ON po.po_id = n.po_id WHERE NOT n.is_del) changes"
                " GROUP BY vdr, prj, st HAVING SUM(n) <> 0 ORDER BY vdr, prj, st"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " END IF; RETURN NULL; END $$",
                "CREATE TRIGGER grn_vendor_counts_insert AFTER INSERT ON grn REFERENCING NEW TABLE AS new_notes"
                " FOR EACH STATEMENT EXECUTE FUNCTION grn_vendor_counts_follow()",
                "CREATE TRIGGER grn_vendor_counts_update AFTER UPDATE ON grn REFERENCING OLD TABLE AS old_notes"
                " NEW TABLE AS new_notes FOR EACH STATEMENT EXECUTE FUNCTION grn_vendor_counts_follow()",
                "CREATE TRIGGER grn_vendor_counts_delete AFTER DELETE ON grn REFERENCING OLD TABLE AS old_notes"
                " FOR EACH STATEMENT EXECUTE FUNCTION grn_vendor_counts_follow()",
                // An order given to another vendor takes its live notes along.
                "CREATE FUNCTION grn_vendor_counts_order() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " INSERT INTO grn_vendor_counts AS c (vendor_id, cc_prj_id, data_status, notes)"
                " SELECT vdr, prj, st, SUM(n) FROM (SELECT o.vendor_id AS vdr, COALESCE(g.cc_prj_id, 0) AS prj,"
                " g.data_status AS st, -1 AS n FROM old_orders o JOIN new_orders w ON w.po_id = o.po_id"
                " JOIN grn g ON g.po_id = o.po_id WHERE o.vendor_id <> w.vendor_id AND NOT g.is_del"
                " UNION ALL SELECT w.vendor_id, COALESCE(g.cc_prj_id, 0), g.data_status, 1 FROM old_orders o"
                " JOIN new_orders w ON w.po_id = o.po_id JOIN grn g ON g.po_id = o.po_id"
                " WHERE o.vendor_id <> w.vendor_id AND NOT g.is_del) changes"
                " GROUP BY vdr, prj, st HAVING SUM(n) <> 0 ORDER BY vdr, prj, st"
                " ON CONFLICT (vendor_id, cc_prj_id, data_status) DO UPDATE SET notes = c.notes + excluded.notes;"
                " RETURN NULL; END $$",
                "CREATE TRIGGER grn_vendor_counts_order AFTER UPDATE ON purchase_orders REFERENCING OLD TABLE AS"
                " old_orders NEW TABLE AS new_orders FOR EACH STATEMENT EXECUTE FUNCTION grn_vendor_counts_order()",
            } },
    };
    return steps;
}

} // namespace backend
