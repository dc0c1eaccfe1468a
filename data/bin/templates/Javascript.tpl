object TTemplatePopup
  Templates = <
    item
      Name = 'for'
      Description = 'for loop'
      Code.Strings = (
        'for (let i = 0; i < |; i++) {'
        '    '
        '}')
    end
    item
      Name = 'func'
      Description = 'function declaration'
      Code.Strings = (
        'function |() {'
        '    '
        '}')
    end
    item
      Name = 'if'
      Description = 'if statement'
      Code.Strings = (
        'if (|) {'
        '    '
        '}')
    end
    item
      Name = 'log'
      Description = 'log to the console'
      Code.Strings = (
        'console.log(|);')
    end>
end
