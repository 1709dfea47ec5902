// The Java objects library's helper that lists the classes it publishes:
// the public classes of the core packages of the platform, and those of
// the archives of a class path folder, as "group::name" texts.
package JavaCore;

import java.io.File;
import java.net.URI;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.stream.Stream;

public final class listclass {
  // The packages of the platform whose classes are published.
  private static final String[] kSystemPackages = {"java/lang", "java/util", "java/math", "java/text", "java/io"};

  public listclass() {}

  // Every class: the platform's packages, the archives in the class path
  // folder, then those of the web services' folder and of their clients'
  // folder (each archive's classes in a group of its name).
  public Object[] listAllClasses(String classPathFolder, String servicesFolder, String clientsFolder)
      throws Exception {
    List<String> out = new ArrayList<>();
    FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
    for (String p : kSystemPackages) {
      Path dir = jrt.getPath("modules", "java.base", p);
      if (!Files.isDirectory(dir)) continue;
      try (Stream<Path> files = Files.list(dir)) {
        files.map(f -> f.getFileName().toString())
            .filter(n -> n.endsWith(".class") && n.indexOf('$') < 0 && !n.equals("module-info.class"))
            .sorted()
            .forEach(n -> {
              String name = n.substring(0, n.length() - 6);
              String dotted = p.replace('/', '.') + "." + name;
              if (isPublic(dotted)) out.add("Beanhall\\System\\" + p.replace('/', '\\') + "::" + name);
            });
      }
    }
    listFolder(classPathFolder, "Beanhall\\ClassPath\\", out);
    listFolder(servicesFolder, "Beanhall\\WebServices\\", out);
    listFolder(clientsFolder, "Beanhall\\WebServices\\client\\", out);
    return out.toArray();
  }

  // The classes of each archive in the folder, in the group of the prefix
  // and the archive's name.
  private static void listFolder(String path, String prefix, List<String> out) throws Exception {
    File[] jars = new File(path).listFiles((d, n) -> n.endsWith(".jar"));
    if (jars == null) return;
    java.util.Arrays.sort(jars);
    for (File jar : jars) out.addAll(listArchive(jar, prefix + jar.getName()));
  }

  // The names of the archives of web services in the folder, sorted.
  public Object[] listWSJars(String folder) {
    File[] jars = new File(folder).listFiles((d, n) -> n.endsWith(".jar"));
    if (jars == null) return new Object[0];
    String[] names = new String[jars.length];
    for (int i = 0; i < jars.length; ++i) names[i] = jars[i].getName();
    java.util.Arrays.sort(names);
    return names;
  }

  // The classes of one archive or folder path in a group.
  public Object[] listUserClasses(String path, String group) throws Exception {
    File f = new File(path);
    if (!f.isFile()) return new Object[0];
    return listArchive(f, group).toArray();
  }

  private static List<String> listArchive(File jar, String group) throws Exception {
    List<String> out = new ArrayList<>();
    try (JarFile j = new JarFile(jar)) {
      for (Enumeration<JarEntry> e = j.entries(); e.hasMoreElements();) {
        String n = e.nextElement().getName();
        if (!n.endsWith(".class") || n.indexOf('$') >= 0 || n.endsWith("module-info.class")) continue;
        String path = n.substring(0, n.length() - 6);
        int slash = path.lastIndexOf('/');
        String pkg = slash < 0 ? "" : path.substring(0, slash).replace('/', '\\');
        out.add(group + "\\" + pkg + "::" + path.substring(slash + 1));
      }
    }
    java.util.Collections.sort(out);
    return out;
  }

  private static boolean isPublic(String name) {
    try {
      Class<?> c = Class.forName(name, false, ClassLoader.getSystemClassLoader());
      return java.lang.reflect.Modifier.isPublic(c.getModifiers());
    } catch (Throwable e) {
      return false;
    }
  }
}
