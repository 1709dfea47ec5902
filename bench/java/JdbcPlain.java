// Plain JDBC doing what the JDBC access module's benchmark does through
// the module: one connection, inserts with two bind parameters each
// committed, and a query whose rows are all read into memory. Statements
// carry the module's default query time-out (100 seconds), as the
// module's do.
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.util.ArrayList;

public class JdbcPlain {
  private static final int kQueryTimeout = 100;
  private Connection conn;

  public boolean open(String url, String user, String password) throws Exception {
    conn = DriverManager.getConnection(url, user, password);
    conn.setAutoCommit(false);
    return true;
  }

  // n rows (i, "row " and i in 16 digits), each insert committed.
  public boolean insert(int n) throws Exception {
    try (PreparedStatement ps = conn.prepareStatement("INSERT INTO zj_bench (a,b) VALUES (?,?)")) {
      ps.setQueryTimeout(kQueryTimeout);
      for (int i = 0; i < n; ++i) {
        ps.setInt(1, i);
        ps.setString(2, String.format("row %016d", i));
        ps.executeUpdate();
        conn.commit();
      }
    }
    return true;
  }

  // A full collection, run untimed before every batch of either side, so
  // that neither side's batch pays for the garbage of the one before it.
  public boolean collect() {
    System.gc();
    return true;
  }

  // Every row of the table, each as its two values; the count.
  public int fetch() throws Exception {
    ArrayList<Object[]> rows = new ArrayList<>();
    try (PreparedStatement ps = conn.prepareStatement("SELECT a,b FROM zj_bench")) {
      ps.setQueryTimeout(kQueryTimeout);
      try (ResultSet rs = ps.executeQuery()) {
        while (rs.next()) rows.add(new Object[] {rs.getInt(1), rs.getString(2)});
      }
    }
    // No commit: the module's automatic mode commits statements that
    // answer no rows, so neither side ends a query with one.
    return rows.size();
  }
}
