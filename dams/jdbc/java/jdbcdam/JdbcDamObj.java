// The Java object behind one session of the JDBC database access module:
// one connection, the server statements and result sets of the session's
// statements, told apart by the numbers this object hands out, rows sent
// back in blocks laid out by columns, and the last error of the server.
// Every method answers rather than throws: a failure leaves its code and
// text for jdbcGetErrorCode and jdbcGetErrorText.
package jdbcdam;

import java.sql.CallableStatement;
import java.sql.Connection;
import java.sql.DatabaseMetaData;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.ResultSetMetaData;
import java.sql.SQLException;
import java.sql.Statement;
import java.sql.Types;
import java.util.HashMap;
import java.util.Properties;

public class JdbcDamObj {
  // Statement numbers start above 1: the module's statements hold 1 while
  // they have no server statement, and releasing 1 does nothing.
  private static final int kFirstStatement = 2;
  private static final int kNoStatement = 1;
  // A parameter of an execution: server type, position, value.
  private static final int kBindParts = 3;

  // One server statement or catalogue result.
  private static final class Stmt {
    Statement statement;  // prepared or callable; null for a catalogue result
    ResultSet results;
    int[] types;          // the result columns' SQL types
    int updateCount;
    Block.Column[] columns;  // the fetch's columns, kept from block to block while the types hold
  }

  private Connection conn;
  // The connection's driver hands a text column's value as its UTF-8
  // bytes (getBytes): set for the drivers known to, whose connections
  // always carry text in UTF-8; others are read as Strings.
  private boolean textAsBytes = false;
  private final HashMap<Integer, Stmt> statements = new HashMap<>();
  private int nextId = kFirstStatement;
  private int errorCode = 0;
  private String errorText = "";
  private String secret = "";  // kept only to keep it out of error texts

  // ---------------------------------------------------------------- errors

  private void fail(Throwable e) {
    errorCode = e instanceof SQLException ? ((SQLException) e).getErrorCode() : -1;
    String text = e.getMessage() != null ? e.getMessage() : e.toString();
    if (!secret.isEmpty()) text = text.replace(secret, "****");
    errorText = text;
  }

  public void jdbcClearErrors() {
    errorCode = 0;
    errorText = "";
  }

  public int jdbcGetErrorCode() {
    return errorCode;
  }

  public String jdbcGetErrorText() {
    return errorText;
  }

  // ---------------------------------------------------------------- connection

  public boolean jdbcConnect(String driver, String url, String user, String password, int loginTimeout) {
    closeAll();
    secret = password == null ? "" : password;
    try {
      if (driver != null && !driver.isEmpty()) Class.forName(driver);
      DriverManager.setLoginTimeout(loginTimeout);
      Properties p = new Properties();
      if (user != null && !user.isEmpty()) p.setProperty("user", user);
      if (password != null && !password.isEmpty()) p.setProperty("password", password);
      conn = DriverManager.getConnection(url, p);
      textAsBytes = givesUtf8Bytes(conn);
      return true;
    } catch (Throwable e) {
      fail(e);
      conn = null;
      return false;
    }
  }

  private static boolean givesUtf8Bytes(Connection c) {
    String name = c.getClass().getName();
    return name.startsWith("org.mariadb.jdbc.") || name.startsWith("org.postgresql.");
  }

  public boolean jdbcDisconnect() {
    boolean ok = closeAll();
    secret = "";
    return ok;
  }

  private boolean closeAll() {
    for (Stmt s : statements.values()) close(s);
    statements.clear();
    if (conn == null) return true;
    try {
      conn.close();
      return true;
    } catch (SQLException e) {
      fail(e);
      return false;
    } finally {
      conn = null;
    }
  }

  private DatabaseMetaData meta() throws SQLException {
    if (conn == null) throw new SQLException("not connected");
    return conn.getMetaData();
  }

  public String jdbcGetDBMSName() {
    try {
      return meta().getDatabaseProductName();
    } catch (SQLException e) {
      fail(e);
      return "";
    }
  }

  public String jdbcGetDBMSVersion() {
    try {
      return meta().getDatabaseProductVersion();
    } catch (SQLException e) {
      fail(e);
      return "";
    }
  }

  public String jdbcGetDriverVersion() {
    try {
      return meta().getDriverVersion();
    } catch (SQLException e) {
      fail(e);
      return "";
    }
  }

  public boolean jdbcSupportsTransactions() {
    try {
      return meta().supportsTransactions();
    } catch (SQLException e) {
      fail(e);
      return false;
    }
  }

  // What a commit or rollback does to open statements: 0 deletes them, 1
  // closes their cursors, 2 keeps them.
  private int behaviour(boolean commit) throws SQLException {
    DatabaseMetaData m = meta();
    if (commit ? m.supportsOpenStatementsAcrossCommit() : m.supportsOpenStatementsAcrossRollback()) {
      return commit ? (m.supportsOpenCursorsAcrossCommit() ? 2 : 1)
                    : (m.supportsOpenCursorsAcrossRollback() ? 2 : 1);
    }
    return 0;
  }

  public int jdbcGetCommitBehaviourMode() {
    try {
      return behaviour(true);
    } catch (SQLException e) {
      fail(e);
      return 2;
    }
  }

  public int jdbcGetRollbackBehaviourMode() {
    try {
      return behaviour(false);
    } catch (SQLException e) {
      fail(e);
      return 2;
    }
  }

  // 1 upper case, 2 lower case, 3 mixed case, 0 unknown.
  public int jdbcGetIdentifierCase() {
    try {
      DatabaseMetaData m = meta();
      return m.storesUpperCaseIdentifiers() ? 1 : m.storesLowerCaseIdentifiers() ? 2
          : m.storesMixedCaseIdentifiers() ? 3 : 0;
    } catch (SQLException e) {
      fail(e);
      return 0;
    }
  }

  // ---------------------------------------------------------------- transactions

  public boolean jdbcSetCommitMode(boolean serverCommits) {
    try {
      if (conn == null) throw new SQLException("not connected");
      conn.setAutoCommit(serverCommits);
      return true;
    } catch (SQLException e) {
      fail(e);
      return false;
    }
  }

  public boolean jdbcCommit() {
    try {
      if (conn == null) throw new SQLException("not connected");
      if (!conn.getAutoCommit()) conn.commit();
      return true;
    } catch (SQLException e) {
      fail(e);
      return false;
    }
  }

  public boolean jdbcRollback() {
    try {
      if (conn == null) throw new SQLException("not connected");
      if (!conn.getAutoCommit()) conn.rollback();
      return true;
    } catch (SQLException e) {
      fail(e);
      return false;
    }
  }

  // ---------------------------------------------------------------- statements

  private static void close(Stmt s) {
    try {
      if (s.results != null) s.results.close();
    } catch (SQLException ignored) {
      // the statement goes all the same
    }
    try {
      if (s.statement != null) s.statement.close();
    } catch (SQLException ignored) {
      // the statement goes all the same
    }
    s.results = null;
    s.statement = null;
  }

  private int add(Stmt s) {
    int id = nextId++;
    if (nextId <= kNoStatement) nextId = kFirstStatement;
    statements.put(id, s);
    return id;
  }

  private Stmt get(int id) throws SQLException {
    Stmt s = statements.get(id);
    if (s == null) throw new SQLException("no such statement " + id);
    return s;
  }

  public boolean jdbcReleaseStmt(int id) {
    Stmt s = statements.remove(id);
    if (s != null) close(s);
    return true;
  }

  private int prepare(int id, String sql, boolean call) {
    jdbcReleaseStmt(id);
    try {
      if (conn == null) throw new SQLException("not connected");
      Stmt s = new Stmt();
      s.statement = call ? conn.prepareCall(sql) : conn.prepareStatement(sql);
      return add(s);
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcPrepare(int id, String sql, boolean option) {
    return prepare(id, sql, false);
  }

  public int jdbcPrepareRPC(int id, String sql, boolean option) {
    return prepare(id, sql, true);
  }

  // Binds the parameters and executes a prepared statement, in one call.
  // The parameters come in threes: the server type, the 1-based position
  // and the value (a String, Long, Double, Boolean, java.util.Date or
  // byte[], as its type name asked, or null). The answer is what
  // jdbcGetColCount and jdbcGetRowsAffected would answer next, so that the
  // module needs no more calls to learn it: 8 bytes, the column count and
  // then the rows affected, each 4 bytes low byte first; null when a
  // parameter could not be bound or the execution failed. With commit set,
  // a statement that answers no rows is committed as jdbcCommit would,
  // and a ninth byte says how that went: 0 no commit, 1 committed, 2 the
  // commit failed (its error is the last failure).
  public byte[] jdbcExecute(int id, int timeout, boolean commit, Object... binds) {
    try {
      Stmt s = get(id);
      if (binds.length % kBindParts != 0) throw new SQLException("parameters come in threes");
      PreparedStatement ps = binds.length > 0 ? bindTarget(id) : (PreparedStatement) s.statement;
      for (int i = 0; i < binds.length; i += kBindParts)
        bind(ps, ((Number) binds[i]).intValue(), ((Number) binds[i + 1]).intValue(), binds[i + 2]);
      if (s.results != null) s.results.close();
      s.results = null;
      s.types = null;
      ps.setQueryTimeout(timeout);
      if (ps.execute()) {
        setResults(s, ps.getResultSet());
        s.updateCount = 0;
      } else {
        s.updateCount = ps.getUpdateCount();
      }
      byte[] counts = new byte[9];
      putLowFirst(counts, 0, s.types == null ? 0 : s.types.length);
      putLowFirst(counts, 4, s.updateCount);
      if (commit && s.types == null) counts[8] = (byte) (jdbcCommit() ? 1 : 2);
      return counts;
    } catch (SQLException e) {
      fail(e);
      return null;
    }
  }

  private static void putLowFirst(byte[] to, int at, int v) {
    for (int i = 0; i < 4; ++i) to[at + i] = (byte) (v >>> (8 * i));
  }

  private static void setResults(Stmt s, ResultSet rs) throws SQLException {
    s.results = rs;
    ResultSetMetaData md = rs.getMetaData();
    s.types = new int[md.getColumnCount()];
    for (int i = 0; i < s.types.length; ++i) s.types[i] = md.getColumnType(i + 1);
  }

  public int jdbcGetColCount(int id) {
    try {
      Stmt s = get(id);
      return s.types == null ? 0 : s.types.length;
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetRowsAffected(int id) {
    try {
      return get(id).updateCount;
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  private PreparedStatement bindTarget(int id) throws SQLException {
    Statement st = get(id).statement;
    if (!(st instanceof PreparedStatement)) throw new SQLException("statement " + id + " takes no parameters");
    return (PreparedStatement) st;
  }

  // A null says nothing of the column it goes to: the variable's type
  // (often character) is not sent with it, so that a strict server
  // (PostgreSQL) takes the column's type rather than refusing a character
  // null for an integer column.
  private static void bindNull(PreparedStatement ps, int position) throws SQLException {
    ps.setNull(position, Types.NULL);
  }

  // One parameter's value, bound as its kind and the server type ask.
  private static void bind(PreparedStatement ps, int sqlType, int position, Object value) throws SQLException {
    if (value == null) {
      bindNull(ps, position);
    } else if (value instanceof String) {
      if (sqlType == Types.OTHER) ps.setObject(position, value, Types.OTHER);
      else ps.setString(position, (String) value);
    } else if (value instanceof Long) {
      long n = (Long) value;
      if (sqlType == Types.BIT || sqlType == Types.BOOLEAN) ps.setBoolean(position, n != 0);
      // The parameter takes the server type's own width: strict servers
      // (PostgreSQL) match functions by it.
      else if (sqlType == Types.INTEGER && n == (int) n) ps.setInt(position, (int) n);
      else if ((sqlType == Types.SMALLINT || sqlType == Types.TINYINT) && n == (short) n)
        ps.setShort(position, (short) n);
      else ps.setLong(position, n);
    } else if (value instanceof Double) {
      if (sqlType == Types.NUMERIC || sqlType == Types.DECIMAL)
        ps.setBigDecimal(position, java.math.BigDecimal.valueOf((Double) value));
      else ps.setDouble(position, (Double) value);
    } else if (value instanceof Boolean) {
      ps.setBoolean(position, (Boolean) value);
    } else if (value instanceof java.util.Date) {
      java.util.Date d = (java.util.Date) value;
      if (sqlType == Types.DATE) ps.setDate(position, new java.sql.Date(d.getTime()));
      else if (sqlType == Types.TIME) ps.setTime(position, new java.sql.Time(d.getTime()));
      else if (d instanceof java.sql.Timestamp) ps.setTimestamp(position, (java.sql.Timestamp) d);
      else ps.setTimestamp(position, new java.sql.Timestamp(d.getTime()));
    } else if (value instanceof byte[]) {
      ps.setBytes(position, (byte[]) value);
    } else {
      throw new SQLException("parameter " + position + " has a value of no known kind");
    }
  }

  // Name, SQL type, precision, scale and whether it may be null, of result
  // column col.
  public Object[] jdbcDescribe(int id, int col) {
    try {
      Stmt s = get(id);
      if (s.results == null) throw new SQLException("statement " + id + " has no results");
      ResultSetMetaData md = s.results.getMetaData();
      return new Object[] {md.getColumnLabel(col), md.getColumnType(col), md.getPrecision(col), md.getScale(col),
                           md.isNullable(col) != ResultSetMetaData.columnNoNulls};
    } catch (SQLException e) {
      fail(e);
      return null;
    }
  }

  // ---------------------------------------------------------------- rows

  // Up to rows rows of the result: one block of bytes laid out by columns
  // (the Block below), or, when some columns' values the block cannot
  // carry, a list of the block and then those values.
  public Object jdbcFetch(int id, int rows) {
    try {
      Stmt s = get(id);
      if (s.results == null) throw new SQLException("statement " + id + " has no results");
      int cols = s.types.length;
      int max = Math.max(rows, 1);
      Block.Column[] out = columnsFor(s, max, textAsBytes);
      int n = 0;
      ResultSet rs = s.results;
      while (n < max && rs.next()) {
        for (int c = 0; c < cols; ++c) out[c].read(rs, c + 1);
        ++n;
      }
      return Block.pack(n, out);
    } catch (SQLException e) {
      fail(e);
      return null;
    }
  }

  // The statement's columns for a block of up to rows rows, emptied: those
  // of its last block when the result's types are theirs.
  private static Block.Column[] columnsFor(Stmt s, int rows, boolean textAsBytes) {
    Block.Column[] out = s.columns;
    boolean same = out != null && out.length == s.types.length;
    for (int c = 0; same && c < out.length; ++c) same = out[c].type == s.types[c];
    if (!same) {
      out = new Block.Column[s.types.length];
      for (int c = 0; c < out.length; ++c) out[c] = new Block.Column(s.types[c], textAsBytes);
      s.columns = out;
    }
    for (Block.Column c : out) c.reset(rows);
    return out;
  }

  // A block of rows: the row count and the column count (4 bytes each),
  // then each column. A column starts with its kind. A column of one kind
  // of value then holds a byte per row (1 for a null) and its values: for
  // B a byte, I 4 bytes, J 8, D the 8 bytes of a double, T (a date kind
  // byte after the column's kind: 1 date, 2 time, 3 time stamp) the
  // year (2 bytes), month, day, hour, minute, second (a byte each) and
  // nanoseconds (4 bytes); for S (UTF-8 text) and Y (binary) the length of
  // each row's value (4 bytes) and then all their bytes. A column of V
  // holds each row's value with its own kind first (N for a null). Numbers
  // are little-endian; a null row's fixed-size value is zeros. The module
  // takes a block's text in the program's character set, which holds only
  // part of Unicode: a column with a text beyond ASCII is of kind W, with
  // nothing in the block, and its values follow the block as objects.
  static final class Block {
    static final byte kBoolean = 'B', kInt = 'I', kLong = 'J', kDouble = 'D', kDate = 'T', kText = 'S',
                      kBytes = 'Y', kMixed = 'V', kNull = 'N', kObjects = 'W';
    static final int kDateOnly = 1, kTimeOnly = 2, kDateTime = 3;

    // A growing buffer of little-endian values.
    static final class Buf {
      static final int kFirstBytes = 16;
      static final int kKeepBytes = 1 << 20;
      byte[] b;
      int len = 0;
      Buf(int size) { b = new byte[Math.max(size, kFirstBytes)]; }
      // Emptied; room grown past kKeepBytes by a large block goes back to
      // the first size, so that a statement does not hold it for good.
      void clear() {
        len = 0;
        if (b.length > kKeepBytes) b = new byte[kFirstBytes];
      }
      void room(int n) {
        if (len + n > b.length) b = java.util.Arrays.copyOf(b, Math.max(b.length * 2, len + n));
      }
      void put(int v) {
        room(1);
        b[len++] = (byte) v;
      }
      void putShort(int v) {
        room(2);
        b[len++] = (byte) v;
        b[len++] = (byte) (v >> 8);
      }
      void putInt(int v) {
        room(4);
        b[len++] = (byte) v;
        b[len++] = (byte) (v >> 8);
        b[len++] = (byte) (v >> 16);
        b[len++] = (byte) (v >> 24);
      }
      void putLong(long v) {
        room(8);
        for (int i = 0; i < 8; ++i) b[len++] = (byte) (v >> (8 * i));
      }
      void putBytes(byte[] v) {
        room(v.length);
        System.arraycopy(v, 0, b, len, v.length);
        len += v.length;
      }
      void putBuf(Buf o) {
        room(o.len);
        System.arraycopy(o.b, 0, b, len, o.len);
        len += o.len;
      }
    }

    // The kind of column a result column's SQL type makes.
    static byte kindOf(int type) {
      switch (type) {
        case Types.BIT:
        case Types.BOOLEAN: return kBoolean;
        case Types.TINYINT:
        case Types.SMALLINT:
        case Types.INTEGER: return kInt;
        case Types.BIGINT: return kLong;
        case Types.REAL:
        case Types.FLOAT:
        case Types.DOUBLE:
        case Types.NUMERIC:
        case Types.DECIMAL: return kDouble;
        case Types.DATE:
        case Types.TIME:
        case Types.TIMESTAMP: return kDate;
        case Types.BINARY:
        case Types.VARBINARY:
        case Types.LONGVARBINARY:
        case Types.BLOB: return kBytes;
        case Types.CHAR:
        case Types.VARCHAR:
        case Types.LONGVARCHAR:
        case Types.NCHAR:
        case Types.NVARCHAR:
        case Types.LONGNVARCHAR:
        case Types.CLOB:
        case Types.NCLOB: return kText;
        default: return kMixed;
      }
    }

    // One column's rows as they are read.
    // Its buffers are kept from block to block and grow only when a block
    // needs more.
    static final class Column {
      final int type;
      final byte kind;
      final int dateKind;
      final Buf nulls, lengths, data;
      final boolean utf8;  // a text column read as its UTF-8 bytes
      private java.util.Calendar cal;  // made at the column's first date
      // The values, for a column of text or of mixed values; while a text
      // column read as bytes is ASCII, each row's bytes.
      Object[] objects;
      boolean wide = false;     // a text beyond ASCII was read
      int count = 0;

      Column(int type, boolean textAsBytes) {
        this.type = type;
        kind = kindOf(type);
        utf8 = textAsBytes && kind == kText && type != Types.CLOB && type != Types.NCLOB;
        dateKind = type == Types.DATE ? kDateOnly : type == Types.TIME ? kTimeOnly : kDateTime;
        nulls = new Buf(0);
        lengths = kind == kText || kind == kBytes ? new Buf(0) : null;
        data = new Buf(0);
        objects = kind == kText || kind == kMixed ? new Object[0] : null;
      }

      // Empty, with room for a block of rows rows; the last block's values
      // let go.
      void reset(int rows) {
        nulls.clear();
        if (lengths != null) lengths.clear();
        data.clear();
        if (objects != null) {
          if (objects.length < rows) objects = new Object[rows];
          else java.util.Arrays.fill(objects, 0, count, null);
        }
        wide = false;
        count = 0;
      }

      private java.util.Calendar calendar() {
        if (cal == null) cal = java.util.Calendar.getInstance();
        return cal;
      }

      void read(ResultSet rs, int c) throws SQLException {
        readValue(rs, c);
        ++count;
      }

      private void readValue(ResultSet rs, int c) throws SQLException {
        switch (kind) {
          case kBoolean: {
            boolean v = rs.getBoolean(c);
            present(rs);
            data.put(v ? 1 : 0);
            break;
          }
          case kInt: {
            int v = rs.getInt(c);
            present(rs);
            data.putInt(v);
            break;
          }
          case kLong: {
            long v = rs.getLong(c);
            present(rs);
            data.putLong(v);
            break;
          }
          case kDouble: {
            double v = rs.getDouble(c);
            present(rs);
            data.putLong(Double.doubleToLongBits(v));
            break;
          }
          case kDate: {
            java.util.Date d = dateKind == kDateOnly ? rs.getDate(c) : dateKind == kTimeOnly ? rs.getTime(c)
                                                                                           : rs.getTimestamp(c);
            nulls.put(d == null ? 1 : 0);
            date(data, calendar(), d, d instanceof java.sql.Timestamp ? ((java.sql.Timestamp) d).getNanos() : 0);
            break;
          }
          case kText: {
            if (utf8) {
              utf8Text(rs.getBytes(c));
              break;
            }
            String v = rs.getString(c);
            objects[count] = v;
            asciiText(v);
            break;
          }
          case kBytes: bytes(rs.getBytes(c)); break;
          default: {
            Object v = objectAt(rs, c);
            objects[count] = v;
            mixed(v);
          }
        }
      }

      // A text's UTF-8 bytes, noting one beyond ASCII (more bytes than
      // characters).
      private byte[] text(String v) {
        byte[] b = v.getBytes(java.nio.charset.StandardCharsets.UTF_8);
        if (b.length != v.length()) wide = true;
        return b;
      }

      // A text of column kind S, its characters written straight in as
      // bytes while they are ASCII. Once one is not, the column goes as its
      // objects and its bytes are no longer needed.
      private void asciiText(String v) {
        nulls.put(v == null ? 1 : 0);
        if (v == null) {
          lengths.putInt(0);
          return;
        }
        int n = v.length();
        lengths.putInt(n);
        if (wide) return;
        data.room(n);
        byte[] b = data.b;
        int at = data.len;
        for (int i = 0; i < n; ++i) {
          char ch = v.charAt(i);
          if (ch >= 0x80) {
            wide = true;
            return;
          }
          b[at + i] = (byte) ch;
        }
        data.len = at + n;
      }

      // A text of column kind S as its UTF-8 bytes, written in while they
      // are ASCII. At the first that is not, the rows so far become Strings
      // for the column's objects, and so do those after.
      private void utf8Text(byte[] v) {
        nulls.put(v == null ? 1 : 0);
        lengths.putInt(v == null ? 0 : v.length);
        if (v == null) return;
        if (!wide && isAscii(v)) {
          objects[count] = v;
          data.putBytes(v);
          return;
        }
        if (!wide) {
          wide = true;
          for (int r = 0; r < count; ++r)
            if (objects[r] != null)
              objects[r] = new String((byte[]) objects[r], java.nio.charset.StandardCharsets.US_ASCII);
        }
        objects[count] = new String(v, java.nio.charset.StandardCharsets.UTF_8);
      }

      private static boolean isAscii(byte[] v) {
        for (byte b : v)
          if (b < 0) return false;
        return true;
      }

      private void present(ResultSet rs) throws SQLException { nulls.put(rs.wasNull() ? 1 : 0); }

      private void bytes(byte[] v) {
        nulls.put(v == null ? 1 : 0);
        lengths.putInt(v == null ? 0 : v.length);
        if (v != null) data.putBytes(v);
      }

      // A value with its own kind first.
      private void mixed(Object v) {
        if (v == null) {
          data.put(kNull);
        } else if (v instanceof String) {
          byte[] b = text((String) v);
          data.put(kText);
          data.putInt(b.length);
          data.putBytes(b);
        } else if (v instanceof Integer || v instanceof Short || v instanceof Byte) {
          data.put(kInt);
          data.putInt(((Number) v).intValue());
        } else if (v instanceof Long) {
          data.put(kLong);
          data.putLong((Long) v);
        } else if (v instanceof Number) {
          data.put(kDouble);
          data.putLong(Double.doubleToLongBits(((Number) v).doubleValue()));
        } else if (v instanceof Boolean) {
          data.put(kBoolean);
          data.put((Boolean) v ? 1 : 0);
        } else if (v instanceof byte[]) {
          data.put(kBytes);
          data.putInt(((byte[]) v).length);
          data.putBytes((byte[]) v);
        } else {
          java.util.Date d = (java.util.Date) v;
          data.put(kDate);
          if (d instanceof java.sql.Timestamp) {
            data.put(kDateTime);
            date(data, calendar(), d, ((java.sql.Timestamp) d).getNanos());
          } else if (d instanceof java.sql.Time) {
            data.put(kTimeOnly);
            date(data, calendar(), d, 0);
          } else if (d instanceof java.sql.Date) {
            data.put(kDateOnly);
            date(data, calendar(), d, 0);
          } else {
            data.put(kDateTime);
            date(data, calendar(), d, (int) Math.floorMod(d.getTime(), 1000L) * 1000000);
          }
        }
      }
    }

    // A date's parts (zeros for none).
    static void date(Buf out, java.util.Calendar cal, java.util.Date d, int nanos) {
      if (d == null) {
        out.putShort(0);
        for (int i = 0; i < 5; ++i) out.put(0);
        out.putInt(0);
        return;
      }
      cal.setTime(d);
      out.putShort(cal.get(java.util.Calendar.YEAR));
      out.put(cal.get(java.util.Calendar.MONTH) + 1);
      out.put(cal.get(java.util.Calendar.DAY_OF_MONTH));
      out.put(cal.get(java.util.Calendar.HOUR_OF_DAY));
      out.put(cal.get(java.util.Calendar.MINUTE));
      out.put(cal.get(java.util.Calendar.SECOND));
      out.putInt(nanos);
    }

    // The reply of a block of rows: its bytes in an array of their own,
    // which the bridge copies into the reply; alone when every column is
    // in the block, so that the module reads them where the reply holds
    // them, with no list around them to build and copy out of.
    static Object pack(int rows, Column[] cols) {
      int size = 8, wide = 0;
      for (Column c : cols) {
        if (c.wide) {
          ++wide;
          size += 1;
        } else size += 1 + (c.kind == kDate ? 1 : 0) + (c.kind == kMixed ? 0 : c.nulls.len)
                     + (c.lengths == null ? 0 : c.lengths.len) + c.data.len;
      }
      Object[] reply = new Object[1 + wide];
      Buf out = new Buf(size);
      out.putInt(rows);
      out.putInt(cols.length);
      wide = 0;
      for (Column c : cols) {
        if (c.wide) {
          out.put(kObjects);
          reply[++wide] = c.objects.length == rows ? c.objects : java.util.Arrays.copyOf(c.objects, rows);
          continue;
        }
        out.put(c.kind);
        if (c.kind == kDate) out.put(c.dateKind);
        if (c.kind != kMixed) out.putBuf(c.nulls);
        if (c.lengths != null) out.putBuf(c.lengths);
        out.putBuf(c.data);
      }
      reply[0] = out.len == out.b.length ? out.b : java.util.Arrays.copyOf(out.b, out.len);
      return wide == 0 ? reply[0] : reply;
    }
  }

  // A value of a type the block has no kind for, as the bridge carries it:
  // a number, boolean, binary or date as it is, anything else as text.
  private static Object objectAt(ResultSet rs, int c) throws SQLException {
    Object v = rs.getObject(c);
    if (v != null && !(v instanceof Number || v instanceof Boolean || v instanceof byte[]
                       || v instanceof java.util.Date)) v = v.toString();
    return rs.wasNull() ? null : v;
  }


  // ---------------------------------------------------------------- catalogue

  private int catalogue(ResultSet rs) throws SQLException {
    Stmt s = new Stmt();
    setResults(s, rs);
    return add(s);
  }

  private static String orNull(String s) {
    return s == null || s.isEmpty() ? null : s;
  }

  // Servers without schemas name a database by its catalogue: the owner
  // names it there, and no owner means the current one.
  private String[] place(String catalog, String owner) throws SQLException {
    catalog = orNull(catalog);
    owner = orNull(owner);
    if (!meta().supportsSchemasInTableDefinitions()) {
      if (catalog == null) catalog = owner != null ? owner : conn.getCatalog();
      owner = null;
    }
    return new String[] {catalog, owner};
  }

  public int jdbcGetDataTypeMapping() {
    try {
      return catalogue(meta().getTypeInfo());
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  // kind: 1 tables and views, 2 tables, 3 views, 4 anything.
  public int jdbcGetTables(int kind, String owner) {
    try {
      String[] at = place(null, owner);
      String[] types = kind == 2 ? new String[] {"TABLE", "BASE TABLE"} : kind == 3 ? new String[] {"VIEW"}
          : kind == 4 ? null : new String[] {"TABLE", "BASE TABLE", "VIEW"};
      return catalogue(meta().getTables(at[0], at[1], "%", types));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetColumns(String catalog, String owner, String table) {
    try {
      String[] at = place(catalog, owner);
      return catalogue(meta().getColumns(at[0], at[1], table, "%"));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetPrimaryKeys(String catalog, String owner, String table) {
    try {
      String[] at = place(catalog, owner);
      return catalogue(meta().getPrimaryKeys(at[0], at[1], table));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetIndexes(String catalog, String owner, String table, boolean unique) {
    try {
      String[] at = place(catalog, owner);
      return catalogue(meta().getIndexInfo(at[0], at[1], table, unique, true));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetProcedures(String catalog, String owner) {
    try {
      String[] at = place(catalog, owner);
      return catalogue(meta().getProcedures(at[0], at[1], "%"));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  public int jdbcGetProcedureColumns(String catalog, String owner, String procedure) {
    try {
      String[] at = place(catalog, owner);
      return catalogue(meta().getProcedureColumns(at[0], at[1], procedure, "%"));
    } catch (SQLException e) {
      fail(e);
      return -1;
    }
  }

  // ---------------------------------------------------------------- procedure calls

  private CallableStatement callable(int id) throws SQLException {
    Statement st = get(id).statement;
    if (!(st instanceof CallableStatement)) throw new SQLException("statement " + id + " is no procedure call");
    return (CallableStatement) st;
  }

  public boolean jdbcRegisterOutParameter(int id, int position, int sqlType) {
    try {
      callable(id).registerOutParameter(position, sqlType);
      return true;
    } catch (SQLException e) {
      fail(e);
      return false;
    }
  }

  public Object jdbcGetOutParamValue(int id, int position, int sqlType) {
    try {
      CallableStatement cs = callable(id);
      Object v = cs.getObject(position);
      if (v instanceof java.math.BigDecimal) v = ((java.math.BigDecimal) v).doubleValue();
      else if (v instanceof java.time.LocalDateTime) v = java.sql.Timestamp.valueOf((java.time.LocalDateTime) v);
      else if (v instanceof java.time.LocalDate) v = java.sql.Date.valueOf((java.time.LocalDate) v);
      else if (v != null && !(v instanceof Number || v instanceof Boolean || v instanceof byte[]
                              || v instanceof String || v instanceof java.util.Date)) v = v.toString();
      return v;
    } catch (SQLException e) {
      fail(e);
      return null;
    }
  }
}
